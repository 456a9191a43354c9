#pragma once

class SamplePublisher;

// The e-learning web area (TLS server): the two web-view redirect services
// and the site they lead to.
//
// Paths:
//   GET /webservices/trovel/webviewredirect/index.php?token=T&lang=L   this edition's redirect page
//   GET /webservices/ozra/webviewredirect/index.php?lang=L&token=T     the Agorix redirect service
//   GET /elearning/                                                     the site's home page
//   GET /elearning/agorix/                                              the Agorix campus home page
//
// A redirect with a token answers 302 to the site's home page with the
// language ("it" or "en"; anything else reads "en") and sets a session
// cookie "ELEARNINGSESSION" of its own (never the token). Without a token
// the answer is 401 with a short HTML page. The home pages are HTML whose
// title is "Area web riservata" (the Agorix one "Agorix Campus") and whose
// body says whether the session cookie came along ("Sessione attiva" or
// "Sessione assente"). Faults (status, delay, stall, dropped connection,
// truncated body) through SamplePublisher::setFault on these paths.
void registerELearningRoutes(SamplePublisher &publisher);
