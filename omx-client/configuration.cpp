/*
 * Builds the default settings: BasePath at the development endpoint and the generator's user
 * agent.
 */
#include "omx-client/configuration.h"

namespace omx {

std::shared_ptr<Configuration> NewConfiguration() {
  auto cfg = std::make_shared<Configuration>();
  cfg->BasePath = "https://api.dev.ombrix.com";
  cfg->UserAgent = "OpenAPI-Generator/0.17.0/cpp";
  return cfg;
}

}  // namespace omx
