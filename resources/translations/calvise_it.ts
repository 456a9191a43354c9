<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>ArchiveController</name>
    <message>
        <source>Confirm delete</source>
        <translation>Conferma eliminazione</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this item?</source>
        <translation>Sei sicuro di voler eliminare questo elemento?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>ArchiveToolBar</name>
    <message>
        <source>&lt; Cancel</source>
        <translation>&lt; Annulla</translation>
    </message>
    <message>
        <source>0 items selected</source>
        <translation>0 elementi selezionati</translation>
    </message>
    <message>
        <source> selected</source>
        <translation> selezionati</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Deselect all</source>
        <translation>Deseleziona tutto</translation>
    </message>
</context>
<context>
    <name>ArticlesListPopup</name>
    <message>
        <source>Choose article</source>
        <translation>Scegli articolo</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>AudioWidget</name>
    <message>
        <source>No sound</source>
        <translation>Senza audio</translation>
    </message>
</context>
<context>
    <name>BookThumb</name>
    <message>
        <source>Download</source>
        <translation>Scarica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Leggi</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>New version</source>
        <translation>Nuova versione</translation>
    </message>
    <message>
        <source>Waiting...</source>
        <translation>In attesa...</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Download in corso...</translation>
    </message>
    <message>
        <source>Unpacking...</source>
        <translation>Estrazione in corso...</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Nuova versione disponibile</translation>
    </message>
    <message>
        <source>Confirm delete</source>
        <translation>Conferma eliminazione</translation>
    </message>
    <message>
        <source>Are you sure you want to delete all the issue contents?</source>
        <translation>Sei sicuro di voler eliminare tutti i contenuti del libro?</translation>
    </message>
</context>
<context>
    <name>BookmarkPopup</name>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Save Boookmark</source>
        <translation>Salva segnalibro</translation>
    </message>
</context>
<context>
    <name>BookmarksIndex</name>
    <message>
        <source>No Bookmarks Found</source>
        <translation>Nessun segnalibro</translation>
    </message>
</context>
<context>
    <name>ContentSave</name>
    <message>
        <source>Save failed</source>
        <translation>Salvataggio non riuscito</translation>
    </message>
    <message>
        <source>What you made could not be saved. Please try again.</source>
        <translation>Quello che hai creato non è stato salvato. Riprova.</translation>
    </message>
</context>
<context>
    <name>DashboardController</name>
    <message>
        <source>Alert</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Please wait until the current download is complete</source>
        <translation>Attendi il completamento del download in corso</translation>
    </message>
    <message>
        <source>Confirm logout</source>
        <translation>Conferma logout</translation>
    </message>
    <message>
        <source>Are you sure you want to switch to another user?</source>
        <translation>Sei sicuro di voler cambiare utente?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Download non riuscito</source>
        <translation>Download non riuscito</translation>
    </message>
    <message>
        <source>Non è stato possibile scaricare l&apos;ePub. Riprova più tardi.</source>
        <translation>Non è stato possibile scaricare l&apos;ePub. Riprova più tardi.</translation>
    </message>
    <message>
        <source>Non è stato possibile scaricare il libro. Riprova più tardi.</source>
        <translation>Non è stato possibile scaricare il libro. Riprova più tardi.</translation>
    </message>
</context>
<context>
    <name>EPubInfo</name>
    <message>
        <source>Download</source>
        <translation>Scarica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>Leggi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>removes the downloaded book</comment>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>In attesa</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Download in corso...</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>EPubToolBar</name>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Sans-serif</source>
        <translation>Sans-serif</translation>
    </message>
    <message>
        <source>Serif</source>
        <translation>Serif</translation>
    </message>
    <message>
        <source>Easy-Reading</source>
        <translation>Easy-Reading</translation>
    </message>
</context>
<context>
    <name>EPubView</name>
    <message>
        <source>This book cannot be read</source>
        <translation>Questo libro non si può leggere</translation>
    </message>
    <message>
        <source>It has no page that the reader can show.</source>
        <translation>Non ha pagine che il lettore possa mostrare.</translation>
    </message>
</context>
<context>
    <name>ExtrasDownloadMenu</name>
    <message>
        <source>Attenzione</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Non puoi effettuare download in modalità offline</source>
        <translation>Non puoi effettuare download in modalità offline</translation>
    </message>
    <message>
        <source>Attendere il completamento del download in corso</source>
        <translation>Attendere il completamento del download in corso</translation>
    </message>
</context>
<context>
    <name>ExtrasMenuLabel</name>
    <message>
        <source>Scarica tutti</source>
        <translation>Scarica tutti</translation>
    </message>
    <message>
        <source>Scarica</source>
        <translation>Scarica</translation>
    </message>
    <message>
        <source>Interrompi download</source>
        <translation>Interrompi download</translation>
    </message>
    <message>
        <source>Elimina tutti</source>
        <translation>Elimina tutti</translation>
    </message>
    <message>
        <source>Elimina</source>
        <translation>Elimina</translation>
    </message>
</context>
<context>
    <name>ExtrasMenuWidget</name>
    <message>
        <source>Chiudi</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Download Contenuti</source>
        <translation>Download Contenuti</translation>
    </message>
</context>
<context>
    <name>FilterWidget</name>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Tutti</translation>
    </message>
    <message>
        <source>Text Notes</source>
        <translation>Note testuali</translation>
    </message>
    <message>
        <source>Vocal Notes</source>
        <translation>Note vocali</translation>
    </message>
    <message>
        <source>Screenshots</source>
        <translation>Catture schermo</translation>
    </message>
</context>
<context>
    <name>IndexPopupMainWidget</name>
    <message>
        <source>Main&lt;br&gt;Index</source>
        <translation>Indice&lt;br&gt;generale</translation>
    </message>
    <message>
        <source>Multimedia&lt;br&gt;Index</source>
        <translation>Indice&lt;br&gt;multimediale</translation>
    </message>
    <message>
        <source>Bookmarks&lt;br&gt;Index</source>
        <translation>Indice&lt;br&gt;segnalibri</translation>
    </message>
    <message>
        <source>Notes&lt;br&gt;Index</source>
        <translation>Indice&lt;br&gt;note</translation>
    </message>
</context>
<context>
    <name>LinkGuard</name>
    <message>
        <source>This link cannot be opened</source>
        <translation>Impossibile aprire il collegamento</translation>
    </message>
    <message>
        <source>Only web addresses can be opened outside the program.</source>
        <translation>Fuori dal programma si possono aprire solo indirizzi web.</translation>
    </message>
    <message>
        <source>The link could not be opened</source>
        <translation>Impossibile aprire il collegamento</translation>
    </message>
    <message>
        <source>This computer has no program to open the address with (such as a web browser). Install one, or open the address on another device.</source>
        <translation>Su questo computer non c'è un programma per aprire l'indirizzo (per esempio un browser). Installane uno, oppure apri l'indirizzo da un altro dispositivo.</translation>
    </message>
</context>
<context>
    <name>LoginPopup</name>
    <message>
        <source>Username</source>
        <translation>Nome utente</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Hai dimenticato la password?</translation>
    </message>
    <message>
        <source>Sign Up</source>
        <translation>Registrati</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Accedi</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Checking log-in information...</source>
        <translation>Verifica dei dati di accesso in corso...</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Please enter your username</source>
        <translation>Inserisci il tuo nome utente</translation>
    </message>
    <message>
        <source>This is the first time you log in.
 You must be online to continue.</source>
        <translation>Questo è il tuo primo accesso.
 Per continuare devi essere connesso a Internet.</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Accesso negato</translation>
    </message>
    <message>
        <source>Max number of devices reached</source>
        <translation>Hai raggiunto il numero massimo di dispositivi</translation>
    </message>
    <message>
        <source>Wrong password</source>
        <translation>Password errata</translation>
    </message>
</context>
<context>
    <name>MainBar</name>
    <message>
        <source>Hi</source>
        <translation>Ciao</translation>
    </message>
</context>
<context>
    <name>NoteElement</name>
    <message>
        <source>Show</source>
        <translation>Mostra</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Could not share items that haven&apos;t been synchronized</source>
        <translation>Non è possibile condividere elementi non ancora sincronizzati</translation>
    </message>
</context>
<context>
    <name>NoteListElement</name>
    <message>
        <source>Note duration</source>
        <translation>Durata della nota</translation>
    </message>
</context>
<context>
    <name>NoteListPopup</name>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Add Note</source>
        <translation>Aggiungi nota</translation>
    </message>
</context>
<context>
    <name>NotePopup</name>
    <message>
        <source>Save note</source>
        <translation>Salva nota</translation>
    </message>
    <message>
        <source>Place on the page</source>
        <translation>Posiziona sulla pagina</translation>
    </message>
    <message>
        <source>Save changes</source>
        <translation>Salva modifiche</translation>
    </message>
    <message>
        <source>Delete note</source>
        <translation>Elimina nota</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>NoteWidget</name>
    <message>
        <source>&lt; Back</source>
        <translation>&lt; Indietro</translation>
    </message>
    <message>
        <source>Text Note</source>
        <translation>Nota testuale</translation>
    </message>
    <message>
        <source>Vocal Note</source>
        <translation>Nota vocale</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Cattura schermo</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
</context>
<context>
    <name>NotebookImageBar</name>
    <message>
        <source>Taglia</source>
        <translation>Taglia</translation>
    </message>
    <message>
        <source>Copia</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Incolla</source>
        <translation>Incolla</translation>
    </message>
    <message>
        <source>Ingrandisci</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>Apri</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>Elimina Immagine</source>
        <translation>Elimina Immagine</translation>
    </message>
    <message>
        <source>Icona</source>
        <translation>Icona</translation>
    </message>
</context>
<context>
    <name>NotebookMainWidget</name>
    <message>
        <source>Screen Capture</source>
        <translation>Cattura schermo</translation>
    </message>
    <message>
        <source>Salvataggio non riuscito</source>
        <translation>Salvataggio non riuscito</translation>
    </message>
    <message>
        <source>Il quaderno non è stato salvato.</source>
        <translation>Il quaderno non è stato salvato.</translation>
    </message>
    <message>
        <source>Salvato con successo</source>
        <translation>Salvato con successo</translation>
    </message>
</context>
<context>
    <name>NotebookTitleBar</name>
    <message>
        <source>Modifica</source>
        <translation>Modifica</translation>
    </message>
    <message>
        <source>Salva</source>
        <translation>Salva</translation>
    </message>
</context>
<context>
    <name>NotebookToolBar</name>
    <message>
        <source>Font : </source>
        <translation>Carattere : </translation>
    </message>
    <message>
        <source>Inserisci nota testuale</source>
        <translation>Inserisci nota testuale</translation>
    </message>
    <message>
        <source>Inserisci nota hyperlink</source>
        <translation>Inserisci nota hyperlink</translation>
    </message>
    <message>
        <source>Inserisci nota vocale</source>
        <translation>Inserisci nota vocale</translation>
    </message>
    <message>
        <source>Inserisci screenshot</source>
        <translation>Inserisci screenshot</translation>
    </message>
</context>
<context>
    <name>NotesIndex</name>
    <message>
        <source>No notes found</source>
        <translation>Nessuna nota</translation>
    </message>
    <message>
        <source>Vocal note</source>
        <translation>Nota vocale</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Annulla</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Do you want to log out before quit?</source>
        <translation>Vuoi uscire dal tuo account prima di chiudere?</translation>
    </message>
    <message>
        <source>The program is already running</source>
        <translation>Il programma è già in esecuzione</translation>
    </message>
    <message>
        <source>Another window of the program is open on this computer. Close it before starting the program again.</source>
        <translation>Un'altra finestra del programma è già aperta su questo computer. Chiudila prima di avviare di nuovo il programma.</translation>
    </message>
</context>
<context>
    <name>QStackedWidget</name>
    <message>
        <source>Microphone</source>
        <translation>Microfono</translation>
    </message>
    <message>
        <source>Microphone test</source>
        <translation>Prova microfono</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>No microphone found</source>
        <translation>Nessun microfono trovato</translation>
    </message>
    <message>
        <source>Recording ...</source>
        <translation>Registrazione in corso...</translation>
    </message>
    <message>
        <source>Recording is not possible: no sound could be recorded.</source>
        <translation>Registrazione non possibile: non è stato possibile registrare alcun suono.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posiziona</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Repeat recording</source>
        <translation>Ripeti registrazione</translation>
    </message>
    <message>
        <source>Delete note</source>
        <translation>Elimina nota</translation>
    </message>
    <message>
        <source>Speak near to the microphone and check variations on volume bar</source>
        <translation>Parla vicino al microfono e controlla le variazioni della barra del volume</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Test finished</source>
        <translation>Prova terminata</translation>
    </message>
    <message>
        <source>Note duration</source>
        <translation>Durata della nota</translation>
    </message>
</context>
<context>
    <name>QuizoraIndex</name>
    <message>
        <source>No Quizoras Found</source>
        <translation>Nessun quizora</translation>
    </message>
</context>
<context>
    <name>ReaderController</name>
    <message>
        <source>Confirm delete</source>
        <translation>Conferma eliminazione</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this bookmark?</source>
        <translation>Sei sicuro di voler eliminare questo segnalibro?</translation>
    </message>
    <message>
        <source>Streaming</source>
        <translation>Streaming</translation>
    </message>
    <message>
        <source>This content will be streamed and additional fees may apply if a 3G/4G network is being used. Do you want to continue?</source>
        <translation>Questo contenuto sarà riprodotto in streaming: con una rete 3G/4G potrebbero esserci costi aggiuntivi. Vuoi continuare?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this note?</source>
        <translation>Sei sicuro di voler eliminare questa nota?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>Assegna</translation>
    </message>
    <message>
        <source>Take</source>
        <translation>Svolgi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostra</translation>
    </message>
    <message>
        <source>Choose what to do with this test</source>
        <translation>Scegli cosa fare con questa verifica</translation>
    </message>
    <message>
        <source>The attachment could not be copied</source>
        <translation>Impossibile copiare l'allegato</translation>
    </message>
    <message>
        <source>The book holds no file for this attachment.</source>
        <translation>Il libro non contiene alcun file per questo allegato.</translation>
    </message>
    <message>
        <source>A file with this name already exists</source>
        <translation>Esiste già un file con questo nome</translation>
    </message>
    <message>
        <source>Replace &quot;%1&quot; in the chosen folder?</source>
        <translation>Sostituire &quot;%1&quot; nella cartella scelta?</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; of the chosen folder could not be replaced.</source>
        <translation>Non è stato possibile sostituire il file &quot;%1&quot; nella cartella scelta.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be written in the chosen folder.</source>
        <translation>Non è stato possibile scrivere &quot;%1&quot; nella cartella scelta.</translation>
    </message>
    <message>
        <source>Screen capture not saved</source>
        <translation>Cattura dello schermo non salvata</translation>
    </message>
    <message>
        <source>The screen capture could not be written.</source>
        <translation>Non è stato possibile salvare la cattura dello schermo.</translation>
    </message>
    <message>
        <source>To see the report again, click the test on the page and choose Show.</source>
        <translation>Per rivedere il resoconto, fai clic sul test nella pagina e scegli Mostra.</translation>
    </message>
    <message>
        <source>Test handed in</source>
        <translation>Test consegnato</translation>
    </message>
    <message>
        <source>Your answers have been sent to the class server.</source>
        <translation>Le tue risposte sono state inviate al server della classe.</translation>
    </message>
    <message>
        <source>Your answers are saved on this computer, but the class server could not be reached: they will be sent as soon as it can be.</source>
        <translation>Le tue risposte sono salvate su questo computer, ma il server della classe non è raggiungibile: saranno inviate appena possibile.</translation>
    </message>
</context>
<context>
    <name>ReaderMainWidget</name>
    <message>
        <source>Screen capture not saved</source>
        <translation>Cattura dello schermo non salvata</translation>
    </message>
    <message>
        <source>The screen capture could not be written.</source>
        <translation>Non è stato possibile salvare la cattura dello schermo.</translation>
    </message>
</context>
<context>
    <name>ReaderToolBar</name>
    <message>
        <source>Search...</source>
        <translation>Cerca...</translation>
    </message>
</context>
<context>
    <name>ReaderView</name>
    <message>
        <source>Confirm delete</source>
        <translation>Conferma eliminazione</translation>
    </message>
    <message>
        <source>Are you sure you want to delete all paths?</source>
        <translation>Sei sicuro di voler eliminare tutti i disegni?</translation>
    </message>
</context>
<context>
    <name>RichtextToolBar</name>
    <message>
        <source>Back</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Sans-serif</source>
        <translation>Sans-serif</translation>
    </message>
    <message>
        <source>Serif</source>
        <translation>Serif</translation>
    </message>
    <message>
        <source>Easy-Reading</source>
        <translation>Easy-Reading</translation>
    </message>
</context>
<context>
    <name>ScreenCapturePopup</name>
    <message>
        <source>Insert title</source>
        <translation>Inserisci un titolo</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
</context>
<context>
    <name>SearchListPopup</name>
    <message>
        <source>No results</source>
        <translation>Nessun risultato</translation>
    </message>
</context>
<context>
    <name>SoundOutput</name>
    <message>
        <source>This computer cannot play sound (no sound server is running): videos, audio and spoken reading go on without sound.</source>
        <translation>Questo computer non può riprodurre suoni (nessun server audio è attivo): video, audio e lettura vocale proseguono senza sonoro.</translation>
    </message>
</context>
<context>
    <name>SplashController</name>
    <message>
        <source>Downloading catalog...</source>
        <translation>Download del catalogo in corso...</translation>
    </message>
    <message>
        <source>The catalog could not be downloaded. Please check your connection.
If you want to use the previous one press &quot;Continue&quot;.</source>
        <translation>Non è stato possibile scaricare il catalogo. Controlla la connessione.
Per usare quello precedente premi &quot;Continua&quot;.</translation>
    </message>
    <message>
        <source>Production catalog could not be downloaded. Please check your connection.
If you want to use the test catalog press &quot;Continue&quot;.</source>
        <translation>Non è stato possibile scaricare il catalogo di produzione. Controlla la connessione.
Per usare il catalogo di test premi &quot;Continua&quot;.</translation>
    </message>
    <message>
        <source>Test catalog could not be downloaded. Please check your connection.
If you want to use the production catalog press &quot;Continue&quot;.</source>
        <translation>Non è stato possibile scaricare il catalogo di test. Controlla la connessione.
Per usare il catalogo di produzione premi &quot;Continua&quot;.</translation>
    </message>
    <message>
        <source>The catalog could not be downloaded. Please check your connection.</source>
        <translation>Non è stato possibile scaricare il catalogo. Controlla la connessione.</translation>
    </message>
</context>
<context>
    <name>SplashMainWidget</name>
    <message>
        <source>Downloading catalog...</source>
        <translation>Download del catalogo in corso...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Riprova</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continua</translation>
    </message>
</context>
<context>
    <name>SyncPopup</name>
    <message>
        <source>The last synchronisation failed. It will be tried again at %1.</source>
        <translation>L'ultima sincronizzazione non è riuscita. Verrà ritentata alle %1.</translation>
    </message>
</context>
<context>
    <name>TestCatalogRequestPopup</name>
    <message>
        <source>Test Catalog</source>
        <translation>Catalogo di test</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Codice</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Accedi</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Checking log-in information...</source>
        <translation>Verifica dei dati di accesso in corso...</translation>
    </message>
    <message>
        <source>Test Catalog enabled</source>
        <translation>Catalogo di test attivo</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Log-in information not valid</source>
        <translation>Dati di accesso non validi</translation>
    </message>
    <message>
        <source>Error, check connection status</source>
        <translation>Errore, controlla la connessione</translation>
    </message>
</context>
<context>
    <name>VideoWidget</name>
    <message>
        <source>The video file is missing.</source>
        <translation>Il file del video non è presente.</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Sì</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>The video cannot be reached. Check your connection.</source>
        <translation>Il video non è raggiungibile. Controlla la connessione.</translation>
    </message>
    <message>
        <source>The video cannot be played.</source>
        <translation>Il video non può essere riprodotto.</translation>
    </message>
</context>
<context>
    <name>VitrinSearchWidget</name>
    <message>
        <source>Caricamento Vitrino in corso...</source>
        <translation>Caricamento Vitrino in corso...</translation>
    </message>
    <message>
        <source>Chiudi</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Cerca su Vitrino</source>
        <translation>Cerca su Vitrino</translation>
    </message>
    <message>
        <source>Inserisci i termini di ricerca e premi INVIO</source>
        <translation>Inserisci i termini di ricerca e premi INVIO</translation>
    </message>
    <message>
        <source>The search failed. Check the connection and try again.</source>
        <translation>La ricerca non è riuscita. Controlla la connessione e riprova.</translation>
    </message>
</context>
</TS>
