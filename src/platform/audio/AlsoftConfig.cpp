/*
 * Writes the period settings to a file and names that file in the process environment, where
 * OpenAL Soft looks for it. Text makes the contents and Apply places them, and the variable is set
 * only after the finished file is under its final name.
 */
#include "platform/audio/AlsoftConfig.h"

#include "platform/core/Log.h"

#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace citybus {

std::string AlsoftConfig::Text() {
  return fmt::format("# OpenAL Soft settings for citybus, written at every start.\n"
                     "[general]\n"
                     "period_size = {}\n"
                     "periods = {}\n",
                     kPeriodSize, kPeriods);
}

std::filesystem::path AlsoftConfig::Apply(const std::filesystem::path& folder) {
  // An empty variable counts as unset; the setenv below overwrites it.
  if (const char* own = std::getenv(kVariable); own != nullptr && *own != '\0') {
    return own;
  }
  const std::filesystem::path file = folder / kFileName;
  // Written beside and renamed over, so a second copy of the game never reads half a file.
  const std::filesystem::path partial =
      folder / fmt::format("{}.{}.partial", kFileName, static_cast<long>(::getpid()));
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  {
    // The inner scope closes the stream before the rename. The flush forces buffered bytes out, so
    // a full disk shows here.
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << Text();
    if (!out.flush()) {
      error = std::make_error_code(std::errc::io_error);
    }
  }
  if (!error) {
    std::filesystem::rename(partial, file, error);
  }
  if (error) {
    std::filesystem::remove(partial, error);
    Log::For("audio")->warn("cannot write the sound settings to {}; OpenAL Soft keeps its own",
                            file.string());
    return {};
  }
  ::setenv(kVariable, file.c_str(), 1);
  return file;
}

} // namespace citybus
