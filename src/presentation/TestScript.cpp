/*
 * Each of the three hooks writes one debug line to the "presentation" log and changes no state.
 */
#include "presentation/TestScript.h"

#include "platform/core/Log.h"

namespace citybus {

void TestScript::Start() {
  Log::For("presentation")->debug("On Start");
}

void TestScript::OnEnable() {
  Log::For("presentation")->debug("On Enable");
}

void TestScript::OnDisable() {
  Log::For("presentation")->debug("On Disable");
}

} // namespace citybus
