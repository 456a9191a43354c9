/*
 * Holds the Italian wording of a school science textbook as constants: title page, colophon and
 * preface texts, two small pools of words and syllables, and six chapters with their lessons,
 * exercises and glossary entries. No function is defined here, so there is no call order to
 * respect; readers pick a string by name or by index and do their own layout. Table entries are
 * told apart by position alone, which makes order and count part of the contract. Some facts are
 * typed into several strings, such as figure numbers and the publisher's name, and nothing keeps
 * the copies in step when one is edited.
 */
#include "content.h"

namespace SampleBook {
namespace Content {

// Both const words matter in these definitions: the first protects the characters, the second
// stops the pointer from being aimed elsewhere. A const object at namespace scope has internal
// linkage in C++ unless an earlier declaration in view says extern, so a new constant added here
// can be used from another source file only if such a declaration is visible at this point. Being
// a plain pointer, it carries no length: sizeof gives the size of the pointer, and == against
// another char pointer compares addresses, so compare the text after converting it to QString.
const char *const kBookTitle = "Scoprire le scienze";
// One string covers the course, the school level and the volume, joined by an ASCII hyphen with a
// space on each side rather than a line break. It is much longer than the title, so code that
// draws it has to measure and wrap it instead of assuming that it fits on one line. The volume
// number is part of the wording, not a separate value that can be read or increased.
const char *const kBookSubtitle = "Corso di scienze per la scuola secondaria di primo grado - Volume 1";
// Both authors share one string, separated by a comma and a space, in the same single-string form
// as Book::authors. Code that needs one name at a time has to split on that separator, which gives
// two parts here. A name that itself contained a comma would break such a split.
const char *const kBookAuthors = "Giulia Marchetti, Paolo Ferraris";
// The same name is written out again inside kColophon[0] instead of being composed from this
// constant. Change both together, or the two texts will name different publishers.
const char *const kPublisher = "Edizioni Zevuda";

const char *const kColophon[5] = {
    "© 2017 Edizioni Zevuda. Tutti i diritti riservati.",
    "Prima edizione: settembre 2017.",
    "Coordinamento editoriale: Anna Rinaldi. Progetto grafico: Studio Orsa.",
    "Le illustrazioni e le fotografie di questo volume sono state realizzate appositamente.",
    "L'editore resta a disposizione degli aventi diritto per eventuali omissioni.",
};

// Three paragraphs built from seven literals: the compiler joins neighbours that have no comma
// between them, so the entries take three, three and one. The space before a closing quote inside
// a paragraph is what keeps words apart at the join; without it "circonda." and "Ogni" would
// touch. A lost comma after "verifica." would still compile, fusing the first two paragraphs and
// leaving index 2 null. The wording also describes the book itself: goals, then lessons, then
// exercises is the order used in kChapters, so a change of structure there needs a matching change
// here.
const char *const kPreface[3] = {
    "Questo libro ti accompagna alla scoperta del mondo naturale che ti circonda. "
    "Ogni capitolo si apre con una domanda e con gli obiettivi che raggiungerai, "
    "prosegue con le lezioni e si chiude con gli esercizi di verifica.",
    "Nelle pagine troverai video, audio, gallerie di immagini e verifiche digitali: "
    "tocca le icone colorate per aprirli. Le parole più importanti sono raccolte nel glossario "
    "alla fine del volume.",
    "Osserva, fai domande, prova a dare una spiegazione: è così che lavorano gli scienziati.",
};

// Twelve capitalised single words in plain ASCII, each able to stand at the start of a title
// without further changes. Valid indexes are 0 to 11. Rng::range includes both of its ends, so a
// draw over this table is range(0, 11); range(0, 12) could return 12 and read past the end. When
// an index comes from a seeded generator, position matters as much as content: inserting or
// reordering words makes the same seed give a different title, and changing the count alters the
// modulo and so can shift the picks even among the old words.
const char *const kTitleWords[12] = {
    "Viaggio", "Storia",    "Laboratorio", "Mondo",  "Lingua",     "Natura",
    "Numeri",  "Geografia", "Arte",        "Musica", "Tecnologia", "Cittadinanza",
};

// Lower-case pieces for made-up words: twenty are a consonant plus a vowel, and the last four add
// a closing consonant. Joining them stays pronounceable, for example "ra", "lo" and "mi" give
// "ralomi", and a word used as a name still needs its first letter raised. No piece is the
// beginning of another, so different sequences always spell different words: two pieces give 24 x
// 24 = 576 distinct results of four to six letters. Adding "so" beside "sol", or "ve" beside
// "ver", would end that guarantee. Independent random draws can still repeat a word.
const char *const kSyllables[24] = {
    "ra", "lo", "mi", "te", "su", "ca", "no", "vi", "pe",  "da",  "ri",  "ge",
    "tu", "sa", "fo", "ne", "bi", "ma", "co", "li", "ver", "sol", "pan", "tor",
};

// Braces fill each chapter by position: title, introduction, three goals, three lessons, five
// exercises, two glossary pairs, three picture captions and a closing curiosity. A lesson is
// heading, two paragraphs, figure caption, box title and box text; swapping neighbouring strings
// still compiles but puts text in the wrong place. Numbers are typed in: kChapters[3] holds
// headings 4.1 to 4.3 and "Fig. 4.1" to "Fig. 4.3", so moving a chapter means renumbering it, and
// exercise 5 of the first chapter cites figure 1.3. Runs of spaces before "V   F" separate the
// answer marks, so collapsing whitespace would squeeze them together.
const Chapter kChapters[kChapterCount] = {
    {
        "La materia e i suoi stati",
        "Tutto ciò che ci circonda è fatto di materia: l'aria che respiriamo, l'acqua che beviamo, "
        "il banco su cui scriviamo. Ma che cos'è la materia e perché può presentarsi in forme così diverse?",
        {"Riconoscere i tre stati della materia", "Descrivere i passaggi di stato",
         "Misurare la temperatura con il termometro"},
        {
            {"1.1 Che cos'è la materia",
             {"Si chiama materia tutto ciò che occupa uno spazio e ha una massa. Una pietra, un bicchiere "
              "d'acqua e perfino l'aria chiusa in un palloncino sono esempi di materia. La quantità di spazio "
              "occupata da un corpo si chiama volume, mentre la quantità di materia che lo forma si chiama massa.",
              "La materia è formata da particelle piccolissime, invisibili anche al microscopio ottico. "
              "Queste particelle sono sempre in movimento e sono tenute insieme da forze di attrazione. "
              "Il modo in cui le particelle si muovono e si legano tra loro spiega molte proprietà dei corpi."},
             "Fig. 1.1 - Una pietra, l'acqua e l'aria: tre esempi di materia.",
             "Ricorda",
             "La massa si misura in chilogrammi (kg), il volume in metri cubi o in litri."},
            {"1.2 Solidi, liquidi e gas",
             {"I solidi hanno una forma e un volume propri: un libro resta un libro anche se lo spostiamo. "
              "I liquidi hanno un volume proprio ma prendono la forma del recipiente che li contiene. "
              "I gas, infine, non hanno né forma né volume propri e occupano tutto lo spazio disponibile.",
              "Nei solidi le particelle sono molto vicine e vibrano attorno a posizioni fisse. Nei liquidi "
              "sono ancora vicine ma possono scorrere le une sulle altre. Nei gas le particelle sono lontane "
              "tra loro e si muovono velocemente in tutte le direzioni, urtandosi di continuo."},
             "Fig. 1.2 - La disposizione delle particelle in un solido, in un liquido e in un gas.",
             "Parole chiave",
             "Stato solido, stato liquido, stato aeriforme, particella, forza di attrazione."},
            {"1.3 I passaggi di stato",
             {"Se riscaldiamo un cubetto di ghiaccio, questo si trasforma in acqua liquida: è la fusione. "
              "Continuando a scaldare, l'acqua bolle e diventa vapore: è l'ebollizione. Il passaggio inverso, "
              "da vapore a liquido, si chiama condensazione, mentre da liquido a solido si chiama solidificazione.",
              "Durante un passaggio di stato la temperatura resta costante, anche se continuiamo a fornire calore. "
              "L'energia serve infatti a separare le particelle. Al livello del mare l'acqua pura fonde a zero gradi "
              "e bolle a cento gradi Celsius."},
             "Fig. 1.3 - Il ghiaccio fonde, l'acqua bolle, il vapore condensa.",
             "Sai che...",
             "La naftalina passa direttamente da solido a gas: questo passaggio si chiama sublimazione."},
        },
        {"1. Completa la frase: la quantità di materia che forma un corpo si chiama ........",
         "2. Vero o falso? I liquidi hanno una forma propria.   V   F",
         "3. Scegli la risposta corretta. L'acqua pura, al livello del mare, bolle a: a) 50 °C  b) 100 °C  c) 200 °C",
         "4. Spiega con parole tue perché un gas occupa tutto lo spazio disponibile.",
         "5. Osserva la figura 1.3 e scrivi il nome di ogni passaggio di stato."},
        {{"Materia", "Tutto ciò che occupa uno spazio e ha una massa."},
         {"Fusione", "Passaggio dallo stato solido allo stato liquido."}},
        {"Un cristallo di ghiaccio visto da vicino.", "Una pentola d'acqua che bolle.", "La nebbia del mattino."},
        "Gli scienziati hanno scoperto un quarto stato della materia, il plasma: è lo stato del Sole e dei fulmini.",
    },
    {
        "L'acqua",
        "L'acqua copre quasi tre quarti della superficie terrestre ed è indispensabile per la vita. "
        "Eppure solo una piccola parte di tutta l'acqua del pianeta è dolce e può essere bevuta.",
        {"Conoscere le proprietà dell'acqua", "Descrivere il ciclo dell'acqua",
         "Capire perché è importante non sprecarla"},
        {
            {"2.1 Le proprietà dell'acqua",
             {"L'acqua pura è incolore, inodore e insapore. È un ottimo solvente: scioglie il sale, lo zucchero "
              "e molte altre sostanze. Per questo in natura l'acqua non è mai del tutto pura, ma contiene sali "
              "minerali e gas disciolti, come l'ossigeno che permette ai pesci di respirare.",
              "L'acqua ha una proprietà curiosa: quando gela aumenta di volume e diventa meno densa. Per questo "
              "il ghiaccio galleggia. D'inverno, sulla superficie dei laghi si forma uno strato di ghiaccio che "
              "protegge l'acqua sottostante, dove pesci e piante possono continuare a vivere."},
             "Fig. 2.1 - Il ghiaccio galleggia perché è meno denso dell'acqua liquida.",
             "Ricorda",
             "Un litro d'acqua ha una massa di circa un chilogrammo."},
            {"2.2 Il ciclo dell'acqua",
             {"Il calore del Sole fa evaporare l'acqua dei mari, dei laghi e dei fiumi. Il vapore sale verso "
              "l'alto, si raffredda e condensa in minuscole goccioline che formano le nuvole. Quando le gocce "
              "diventano abbastanza grandi e pesanti, cadono al suolo come pioggia, neve o grandine.",
              "Una parte dell'acqua piovana scorre in superficie e raggiunge i fiumi, un'altra penetra nel terreno "
              "e forma le falde sotterranee. Prima o poi tutta l'acqua torna al mare e il ciclo ricomincia. "
              "È un viaggio senza fine che dura da milioni di anni."},
             "Fig. 2.2 - Evaporazione, condensazione e precipitazione nel ciclo dell'acqua.",
             "Parole chiave",
             "Evaporazione, condensazione, precipitazione, falda acquifera."},
            {"2.3 L'acqua e l'uomo",
             {"Usiamo l'acqua per bere, per cucinare, per lavarci, ma anche per irrigare i campi e far funzionare "
              "le fabbriche. L'agricoltura da sola consuma circa due terzi dell'acqua dolce utilizzata nel mondo. "
              "In molti Paesi l'acqua potabile è scarsa e milioni di persone non hanno un rubinetto in casa.",
              "Ognuno di noi può fare qualcosa per non sprecare l'acqua: chiudere il rubinetto mentre si lava "
              "i denti, fare la doccia invece del bagno, riparare i rubinetti che gocciolano. Anche l'inquinamento "
              "è un nemico dell'acqua: ciò che gettiamo negli scarichi finisce nei fiumi e nel mare."},
             "Fig. 2.3 - Un rubinetto che gocciola spreca migliaia di litri all'anno.",
             "Cittadinanza",
             "Il 22 marzo si celebra la Giornata mondiale dell'acqua."},
        },
        {"1. Completa la frase: il passaggio dell'acqua da liquido a vapore si chiama ........",
         "2. Vero o falso? Il ghiaccio è più denso dell'acqua liquida.   V   F",
         "3. Scegli la risposta corretta. L'acqua dolce è: a) la maggior parte dell'acqua terrestre  b) una piccola "
         "parte  c) assente",
         "4. Descrivi con un disegno il ciclo dell'acqua e spiega ogni sua fase.",
         "5. Elenca tre comportamenti che aiutano a non sprecare l'acqua."},
        {{"Solvente", "Sostanza capace di sciogliere altre sostanze."},
         {"Falda acquifera", "Strato di terreno che contiene acqua sotterranea."}},
        {"Una cascata di montagna.", "Le nuvole prima di un temporale.", "Un lago ghiacciato in inverno."},
        "Il corpo umano è formato per circa il 60 per cento da acqua: per questo è importante bere spesso.",
    },
    {
        "L'aria e l'atmosfera",
        "Non la vediamo e non ha odore, ma l'aria è sempre intorno a noi. Forma un involucro che avvolge "
        "la Terra, l'atmosfera, e ci protegge dai raggi del Sole e dal freddo dello spazio.",
        {"Conoscere la composizione dell'aria", "Descrivere gli strati dell'atmosfera",
         "Capire che cos'è la pressione atmosferica"},
        {
            {"3.1 Di che cosa è fatta l'aria",
             {"L'aria è un miscuglio di gas. Il più abbondante è l'azoto, che ne forma circa i quattro quinti. "
              "Segue l'ossigeno, indispensabile per la respirazione degli esseri viventi e per la combustione. "
              "In piccole quantità sono presenti anche l'anidride carbonica, il vapore acqueo e altri gas.",
              "L'anidride carbonica è poca, ma è molto importante: le piante la usano per fabbricare il loro "
              "nutrimento. Inoltre trattiene una parte del calore della Terra, come i vetri di una serra. "
              "Se la sua quantità aumenta troppo, però, la temperatura del pianeta cresce."},
             "Fig. 3.1 - La composizione dell'aria: azoto, ossigeno e altri gas.",
             "Ricorda",
             "L'ossigeno è circa un quinto dell'aria che respiriamo."},
            {"3.2 Gli strati dell'atmosfera",
             {"L'atmosfera è divisa in strati. Il più vicino al suolo è la troposfera: qui si formano le nuvole, "
              "soffia il vento e cade la pioggia. Più in alto si trova la stratosfera, che contiene lo strato "
              "di ozono, un gas che assorbe gran parte dei raggi ultravioletti del Sole.",
              "Salendo ancora si incontrano la mesosfera, dove bruciano le stelle cadenti, e la termosfera, "
              "dove si formano le aurore polari. Man mano che si sale l'aria diventa sempre più rarefatta: "
              "in cima alle montagne più alte gli alpinisti respirano con fatica."},
             "Fig. 3.2 - Gli strati dell'atmosfera, dal suolo allo spazio.",
             "Parole chiave",
             "Troposfera, stratosfera, ozono, aria rarefatta."},
            {"3.3 La pressione atmosferica",
             {"L'aria ha un peso e preme su tutti i corpi: questa spinta si chiama pressione atmosferica. "
              "Non ce ne accorgiamo perché l'aria preme in tutte le direzioni, anche dall'interno del nostro corpo. "
              "La pressione si misura con uno strumento chiamato barometro.",
              "La pressione diminuisce con l'altitudine, perché sopra di noi c'è meno aria. Le differenze di "
              "pressione tra una zona e l'altra mettono in movimento l'aria e generano i venti. Per questo i "
              "meteorologi osservano il barometro per prevedere il tempo."},
             "Fig. 3.3 - Il barometro misura la pressione dell'aria.",
             "Sai che...",
             "Al livello del mare l'aria preme su ogni centimetro quadrato con il peso di circa un chilogrammo."},
        },
        {"1. Completa la frase: il gas più abbondante nell'aria è ........",
         "2. Vero o falso? Lo strato di ozono si trova nella troposfera.   V   F",
         "3. Scegli la risposta corretta. La pressione si misura con: a) il termometro  b) il barometro  c) il "
         "righello",
         "4. Spiega perché in alta montagna si respira con più fatica.",
         "5. Costruisci un grafico a torta con la composizione dell'aria."},
        {{"Atmosfera", "Involucro di gas che avvolge la Terra."},
         {"Pressione atmosferica", "Spinta che l'aria esercita sui corpi."}},
        {"Un aquilone nel vento.", "Un'aurora polare.", "Nuvole viste dall'aereo."},
        "Il primo barometro fu costruito nel 1643 dallo scienziato italiano Evangelista Torricelli.",
    },
    {
        "Il suolo",
        "Sotto i nostri piedi c'è un mondo nascosto. Il suolo non è soltanto terra: è un ambiente vivo, "
        "pieno di piccoli animali, radici e microrganismi, che si forma molto lentamente.",
        {"Descrivere come si forma il suolo", "Riconoscere i componenti del suolo",
         "Capire perché il suolo va protetto"},
        {
            {"4.1 Come nasce il suolo",
             {"Il suolo nasce dalle rocce. Il caldo e il freddo, l'acqua, il vento e le radici delle piante "
              "sgretolano lentamente la roccia in frammenti sempre più piccoli. A questi si mescolano i resti "
              "di piante e animali morti, che vengono decomposti da lombrichi, funghi e batteri.",
              "Per formare pochi centimetri di suolo servono centinaia di anni. Per questo il suolo è una risorsa "
              "preziosa: se viene distrutto da una frana o coperto dal cemento, non si riforma nel corso di una "
              "vita umana."},
             "Fig. 4.1 - La roccia si sgretola e diventa suolo.",
             "Ricorda",
             "L'humus è la parte del suolo che deriva dalla decomposizione dei resti di esseri viventi."},
            {"4.2 Gli strati del suolo",
             {"Se scaviamo una buca profonda possiamo osservare diversi strati, chiamati orizzonti. In superficie "
              "c'è uno strato scuro, ricco di humus e di radici. Sotto si trova uno strato più chiaro, povero di "
              "sostanze organiche. Ancora più in basso ci sono frammenti di roccia e infine la roccia madre.",
              "Il suolo contiene anche aria e acqua, che riempiono gli spazi tra i granelli. Un suolo sabbioso "
              "lascia passare l'acqua velocemente, mentre un suolo argilloso la trattiene. Il terreno migliore per "
              "le coltivazioni è un miscuglio equilibrato di sabbia, argilla e humus."},
             "Fig. 4.2 - Gli orizzonti del suolo, dalla superficie alla roccia madre.",
             "Parole chiave",
             "Orizzonte, humus, roccia madre, sabbia, argilla."},
            {"4.3 Proteggere il suolo",
             {"Il suolo può essere impoverito dall'agricoltura intensiva, inquinato dai rifiuti e dai pesticidi, "
              "portato via dalla pioggia quando i boschi vengono tagliati. Questo fenomeno si chiama erosione "
              "e nelle zone di collina può provocare frane pericolose.",
              "Per proteggere il suolo si piantano alberi, si alternano le coltivazioni e si usa il compost, "
              "un concime naturale ottenuto dai rifiuti organici. Anche a scuola si può fare la raccolta "
              "differenziata dell'umido e preparare un piccolo orto."},
             "Fig. 4.3 - Le radici degli alberi trattengono il terreno.",
             "Cittadinanza",
             "Con gli scarti di frutta e verdura si prepara il compost per l'orto della scuola."},
        },
        {"1. Completa la frase: la parte del suolo ricca di resti decomposti si chiama ........",
         "2. Vero o falso? Un suolo sabbioso trattiene molta acqua.   V   F",
         "3. Scegli la risposta corretta. Per formare pochi centimetri di suolo servono: a) pochi giorni  b) qualche "
         "mese  c) centinaia di anni",
         "4. Spiega che cos'è l'erosione e come si può evitare.",
         "5. Disegna gli strati del suolo e scrivi il nome di ciascuno."},
        {{"Humus", "Sostanza scura che deriva dalla decomposizione di resti vegetali e animali."},
         {"Erosione", "Asportazione del suolo da parte di acqua e vento."}},
        {"Un lombrico nel terreno.", "Un campo arato.", "Una frana dopo la pioggia."},
        "In un cucchiaio di terreno fertile vivono più microrganismi di quante persone abitano sulla Terra.",
    },
    {
        "Le piante",
        "Le piante colorano i prati e i boschi, ci danno cibo, legno e ossigeno. Sono esseri viventi "
        "speciali, capaci di fabbricare da soli il proprio nutrimento grazie alla luce del Sole.",
        {"Riconoscere le parti di una pianta", "Descrivere la fotosintesi",
         "Conoscere il ciclo vitale di una pianta con fiori"},
        {
            {"5.1 Le parti della pianta",
             {"Una pianta è formata da radice, fusto e foglie. La radice la fissa al terreno e assorbe l'acqua "
              "e i sali minerali. Il fusto sostiene la pianta e trasporta la linfa dalle radici alle foglie. "
              "Le foglie sono il laboratorio della pianta: qui si produce il nutrimento.",
              "Molte piante hanno anche i fiori, che servono alla riproduzione. Dal fiore, dopo l'impollinazione, "
              "si sviluppa il frutto, che contiene e protegge i semi. Quando un seme cade in un terreno adatto, "
              "germoglia e dà origine a una nuova pianta."},
             "Fig. 5.1 - Radice, fusto, foglie e fiore di una pianta.",
             "Ricorda",
             "La linfa grezza sale dalle radici alle foglie; la linfa elaborata scende dalle foglie al resto della "
             "pianta."},
            {"5.2 La fotosintesi",
             {"Nelle foglie si trova una sostanza verde, la clorofilla, che cattura l'energia della luce. "
              "Con questa energia la pianta trasforma l'acqua e l'anidride carbonica in zuccheri, il suo "
              "nutrimento. Questo processo si chiama fotosintesi e libera nell'aria ossigeno.",
              "Grazie alla fotosintesi le piante producono l'ossigeno che respirano quasi tutti gli esseri viventi. "
              "Per questo i boschi e le foreste sono chiamati i polmoni verdi della Terra. Di notte, senza luce, "
              "la fotosintesi si ferma, mentre la respirazione della pianta continua."},
             "Fig. 5.2 - Luce, acqua e anidride carbonica: gli ingredienti della fotosintesi.",
             "Parole chiave",
             "Clorofilla, fotosintesi, zuccheri, ossigeno, anidride carbonica."},
            {"5.3 Dal fiore al seme",
             {"Il fiore contiene gli organi della riproduzione: gli stami producono il polline, il pistillo "
              "contiene gli ovuli. Le api e le farfalle, attratte dai colori e dal nettare, trasportano il polline "
              "da un fiore all'altro. Anche il vento può trasportare il polline.",
              "Quando il polline raggiunge il pistillo avviene la fecondazione. L'ovulo diventa seme e la parte "
              "del fiore che lo circonda si trasforma in frutto. Alcuni frutti sono dolci e vengono mangiati dagli "
              "animali, che così disperdono i semi lontano dalla pianta madre."},
             "Fig. 5.3 - Un'ape trasporta il polline da un fiore all'altro.",
             "Sai che...",
             "Il seme del cocco può viaggiare per settimane sul mare prima di germogliare su una spiaggia lontana."},
        },
        {"1. Completa la frase: la sostanza verde delle foglie si chiama ........",
         "2. Vero o falso? Durante la fotosintesi la pianta libera ossigeno.   V   F",
         "3. Scegli la risposta corretta. Il polline è prodotto: a) dal pistillo  b) dagli stami  c) dalle radici",
         "4. Spiega perché i boschi sono chiamati polmoni verdi della Terra.",
         "5. Metti in ordine: seme, fiore, frutto, germoglio, impollinazione."},
        {{"Fotosintesi", "Processo con cui le piante producono zuccheri usando la luce."},
         {"Impollinazione", "Trasporto del polline dagli stami al pistillo."}},
        {"Un girasole in piena estate.", "Le foglie d'autunno.", "Un seme che germoglia."},
        "La pianta più alta del mondo è una sequoia della California: supera i 115 metri.",
    },
    {
        "Gli animali",
        "Dalla minuscola formica alla grande balena, gli animali sono incredibilmente vari. Gli scienziati "
        "li studiano e li classificano in gruppi, osservando le caratteristiche che hanno in comune.",
        {"Distinguere vertebrati e invertebrati", "Conoscere le cinque classi dei vertebrati",
         "Capire come gli animali si adattano all'ambiente"},
        {
            {"6.1 Vertebrati e invertebrati",
             {"Gli animali si dividono in due grandi gruppi. I vertebrati hanno uno scheletro interno con una "
              "colonna vertebrale: sono vertebrati i pesci, gli anfibi, i rettili, gli uccelli e i mammiferi. "
              "Gli invertebrati non hanno colonna vertebrale e sono la grande maggioranza degli animali.",
              "Tra gli invertebrati ci sono gli insetti, i ragni, i molluschi come la chiocciola e il polpo, "
              "i vermi e le meduse. Molti invertebrati hanno un rivestimento rigido esterno che li protegge, "
              "come il guscio della chiocciola o la corazza del granchio."},
             "Fig. 6.1 - Lo scheletro di un pesce e il guscio di una chiocciola.",
             "Ricorda",
             "Più di nove animali su dieci sono invertebrati."},
            {"6.2 Le classi dei vertebrati",
             {"I pesci vivono in acqua e respirano con le branchie. Gli anfibi, come la rana, nascono in acqua "
              "e da adulti vivono anche sulla terraferma. I rettili hanno la pelle coperta di squame e depongono "
              "uova con il guscio. Gli uccelli hanno le penne e quasi tutti sanno volare.",
              "I mammiferi hanno il corpo coperto di peli e allattano i piccoli. Anche l'uomo è un mammifero. "
              "Alcuni mammiferi vivono in acqua, come il delfino e la balena, e respirano salendo in superficie; "
              "il pipistrello, invece, è l'unico mammifero capace di volare."},
             "Fig. 6.2 - Un rappresentante per ogni classe dei vertebrati.",
             "Parole chiave",
             "Pesci, anfibi, rettili, uccelli, mammiferi, branchie, squame."},
            {"6.3 Adattarsi all'ambiente",
             {"Ogni animale ha caratteristiche che gli permettono di vivere nel suo ambiente. L'orso polare ha "
              "una pelliccia folta e uno strato di grasso che lo proteggono dal freddo. Il cammello può restare "
              "molti giorni senza bere e le sue larghe zampe non affondano nella sabbia del deserto.",
              "Alcuni animali si mimetizzano, cioè assumono colori simili a quelli dell'ambiente per non farsi "
              "vedere dai predatori. Altri migrano: le rondini, per esempio, ogni autunno volano verso l'Africa "
              "e in primavera tornano a nidificare sotto i tetti delle nostre case."},
             "Fig. 6.3 - L'orso polare e il cammello: due adattamenti opposti.",
             "Sai che...",
             "Il camaleonte cambia colore anche per comunicare con gli altri camaleonti."},
        },
        {"1. Completa la frase: gli animali senza colonna vertebrale si chiamano ........",
         "2. Vero o falso? Il delfino è un pesce.   V   F",
         "3. Scegli la risposta corretta. Respirano con le branchie: a) i pesci  b) gli uccelli  c) i rettili",
         "4. Spiega che cosa significa mimetizzarsi e fai un esempio.",
         "5. Scegli un animale e descrivi come si è adattato al suo ambiente."},
        {{"Vertebrati", "Animali con uno scheletro interno e una colonna vertebrale."},
         {"Migrazione", "Spostamento periodico di animali da un luogo all'altro."}},
        {"Una rana su una foglia.", "Un'aquila in volo.", "Un branco di delfini."},
        "Le rondini percorrono ogni anno fino a ventimila chilometri tra l'Europa e l'Africa.",
    },
};

} // namespace Content
} // namespace SampleBook
