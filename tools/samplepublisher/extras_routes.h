#pragma once

class SamplePublisher;

// The content-search service and the digital-test results service of the
// publisher (plain server).
//
// Paths:
//   GET  /                                   session page; sets "PHPSESSID"
//   POST /index.php/search/suggestions/      form query, usr, pwd -> XML <entities><entity id type>label</entity>...
//   POST /index.php/search/results           form searchTerm, searchSemID[i], searchSemLabel[i] -> HTML page
//   POST /cm/registro/salvaAttStudente       JSON result of a digital test -> {"Result":"OK"}
//
// The two search POSTs need the session cookie (403 without it); the
// suggestions also need the service account: user "kel-vitrino" and the
// password of the sample edition ("samplepw-1234567"), else 403. The results
// service answers 400 to a body that is not a JSON object with the four keys.
// Suggestions: every demo entity whose label contains the term (case
// ignored); a term "*" gives all of them.
void registerExtrasRoutes(SamplePublisher &publisher);
