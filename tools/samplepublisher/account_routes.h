#pragma once

class SamplePublisher;

// The account side of the publisher: the connectivity-probe page, the login,
// user-catalogue and logout services (TLS), the class platform's cookie-token
// page, the class-management notifications and the analytics collector.
// Called once by SamplePublisher::start().
//
// Paths:
//   plain GET  /online                                          probe page
//   TLS   POST /webservices/trovel/login/index.php              login form -> token JSON
//   TLS   POST /webservices/trovel/getUserDigitalCatalog/index.php  token -> user catalogue
//   TLS   POST /idm/logout                                      JSON session end -> {"status":0}
//   plain GET  /sibrelo/servizi/cookie-token.action             browser page
//   plain GET  /cm/notifiche/getNewsCount | getList | setRead | resetNews
//   plain POST /b/ss//6                                         analytics XML -> <status>SUCCESS</status>
void registerAccountRoutes(SamplePublisher &publisher);
