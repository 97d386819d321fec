/*
 * Builds its description from compile-time macros alone, so the text is fixed for a given binary;
 * an empty build type reads as "Unnamed".
 */
#include "app/BuildInfo.h"

namespace citybus {

std::string BuildInfo::Describe() {
  const std::string type = *CITYBUS_BUILD_TYPE != '\0' ? CITYBUS_BUILD_TYPE : "Unnamed";
  const std::string optimised = type == "Debug" ? "" : ", optimised";
  if (Sanitized()) {
    return type + " build" + optimised + ", with the address and undefined-behaviour sanitizers";
  }
  return type + " build" + optimised + ", no sanitizers";
}

} // namespace citybus
