#pragma once

#include <string>
#include <vector>

class SamplePublisher;

// The class-management resources service (plain server, below "/cm/"):
// each user's synchronised contents, named by sync id and filed under an
// application name. Every answer is a JSON envelope with "Result" ("OK" or
// "KO"), "Metadata" / "Metadatas" and, on "KO", "ErrorCodes".
//
// Paths:
//   GET    /cm/resources/list?id_utente=U&app_type_name=A      confirmed resources of U
//   POST   /cm/resources/U/A/S?id_res_type=T&overwrite=B[&updated=N]  upload (body, Content-Type)
//   POST   /cm/resources/U/A/S/update[?updated=N]              replace an existing resource
//   POST   /cm/resources/U/A/S/confirm                         keep the upload
//   GET    /cm/resources/U/A/S/metadata                        one resource's metadata
//   GET    /cm/resources/U/A/S                                 the resource's data
//   DELETE /cm/resources/U/A/S                                 remove it
//   GET    /cm/resources/U/status                              storage use and quota
// `updated` is the content's time in seconds since 1970; without it the
// server's clock is used. Dates are written "dd MMM yyyy hh:mm:ss GMT".
void registerCmRoutes(SamplePublisher &publisher);

// The service's store, for tests and the demo.
namespace CmResources {

struct Resource {
    std::string owner;
    std::string application;
    std::string name; // the sync id
    int resourceType = 0;
    std::string mimeType; // "application/zip" or "application/json"
    std::string data;
    unsigned created = 0; // seconds since 1970
    unsigned updated = 0;
    int id = 0;
};

void clear();
// Adds or replaces a confirmed resource; returns its resource id.
int put(const Resource &resource);
bool exists(const std::string &owner, const std::string &name);
Resource get(const std::string &owner, const std::string &name);
std::vector<Resource> all();
// Makes the list answer carry the server's lock entry "SYNC_MUTEX".
void setMutexEntry(bool present);

} // namespace CmResources
