// Licences: account-wide documents. Every valid token may read them; only the
// master token may add or remove one.
#include <optional>
#include <vector>

#include "cmd/omx-emulator/endpoints.h"
#include "cmd/omx-emulator/lifecycle.h"
#include "cmd/omx-emulator/secrets.h"

namespace emulator {
namespace {

// Content is stored and persisted but never returned by any view.
omx::V1LicenseResponse View(const License& l) {
  return {l.Id, l.Name, FormatTime(l.CreatedAt), FormatTime(l.UpdatedAt)};
}

// The returned pointer points into state.Licenses and stays valid only until that vector changes;
// it is nullptr when no id matches.
License* Find(State& state, std::string_view id) {
  for (License& l : state.Licenses) {
    if (l.Id == id) return &l;
  }
  return nullptr;
}

}  // namespace

// The caller is ignored: any token that reached this handler may list licences.
Reply ListLicenses(State& state, const Call&) {
  std::optional<std::vector<omx::V1LicenseResponse>> list(std::in_place);
  for (const License& l : state.Licenses) list->push_back(View(l));
  return JsonReply(200, list);
}

Reply CreateLicense(State& state, const Call& call) {
  if (errors::Error err = RequireMaster(call.Who)) return ErrorReply(err);
  omx::V1LicenseCreate req;
  if (errors::Error err = DecodeBody(call.Body, req)) return ErrorReply(err);
  if (req.Name.empty()) return ErrorReply(Fail(400, "name is required"));
  for (const License& l : state.Licenses) {
    // Names are unique; a duplicate is refused with 409.
    if (l.Name == req.Name) return ErrorReply(Fail(409, "a license named " + req.Name + " exists already"));
  }
  // Content is not checked, so a licence may be created with empty content.
  License l{NewUuid(), req.Name, req.Content, call.Now, call.Now};
  state.Licenses.push_back(l);
  return JsonReply(201, View(l));
}

Reply GetLicense(State& state, const Call& call) {
  const License* l = Find(state, call.Params.at(0));
  if (l == nullptr) return ErrorReply(Fail(404, "license " + call.Params.at(0) + " not found"));
  return JsonReply(200, View(*l));
}

Reply DeleteLicense(State& state, const Call& call) {
  if (errors::Error err = RequireMaster(call.Who)) return ErrorReply(err);
  const License* l = Find(state, call.Params.at(0));
  if (l == nullptr) return ErrorReply(Fail(404, "license " + call.Params.at(0) + " not found"));
  // The id is copied before erase_if destroys the licence that l points to.
  const std::string id = l->Id;
  for (const Cluster& c : state.Clusters) {
    // Any cluster not yet settled into Deleted keeps the licence in use, including one whose
    // deletion is still running. The reply names the first such cluster found.
    if (c.LicenseId == id && IsActive(c, call.Now, call.Config.ProvisionDelay)) {
      return ErrorReply(Fail(409, "license " + id + " is used by cluster " + c.Id));
    }
  }
  std::erase_if(state.Licenses, [&](const License& x) { return x.Id == id; });
  return DeletedReply(id);
}

}  // namespace emulator
