/*
 * Formats each frame's figures as a line of text and flushes it at once. After the first failed
 * write, failed_ turns every later Write into a no-op.
 */
#include "platform/render/FrameStatsFile.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <stdexcept>

namespace citybus {

FrameStatsFile::FrameStatsFile(const std::filesystem::path& path) : path_(path) {
  // Cleared so that a failure which sets no errno reads as "unknown error" and not as some earlier
  // call's reason.
  errno = 0;
  file_.reset(std::fopen(path.c_str(), "w"));
  if (!file_) {
    throw std::runtime_error(fmt::format("--frame-stats {}: cannot write it ({})", path.string(),
                                         errno != 0 ? std::strerror(errno) : "unknown error"));
  }
}

std::string FrameStatsFile::Line(const FrameStats& stats) {
  // A frame of 16.6667 ms with 4.2 ms of game work, 350 draws and 120000 triangles gives "16.667
  // 4.200 350 120000".
  return fmt::format("{:.3f} {:.3f} {} {}\n", stats.frameMs, stats.gameCpuMs, stats.drawCalls,
                     stats.triangles);
}

void FrameStatsFile::Write(const FrameStats& stats) {
  if (failed_) {
    return;
  }
  const std::string line = Line(stats);
  errno = 0;
  const bool written = std::fwrite(line.data(), 1, line.size(), file_.get()) == line.size() &&
                       std::fflush(file_.get()) == 0;
  if (!written) {
    failed_ = true;
    Log::For("render")->error("cannot write the frame statistics to {} ({}); no more are written",
                              path_.string(), errno != 0 ? std::strerror(errno) : "unknown error");
  }
}

} // namespace citybus
