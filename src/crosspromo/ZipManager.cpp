/*
 * Wraps one archive extraction in a worker job that caps the unpacked size and goes through a
 * staging path.
 */
#include "crosspromo/ZipManager.h"

#include "crosspromo/CrossGameDefines.h"
#include "platform/log/Log.h"
#include "platform/net/ZipExtractor.h"

namespace game {

ZipManager::ZipManager(std::string Name, std::string Path, std::function<void()> CallBack)
    : worker_("cross-unzip", [this, Name = std::move(Name), Path = std::move(Path),
                              CallBack = std::move(CallBack)](platform::StopToken) {
          platform::ZipExtractor::Limits limits;
          limits.maxTotalBytes = CrossGameDefines::MAX_UNPACK_BYTES;
          auto r = platform::ZipExtractor::Extract(Name, Path, limits, CrossGameDefines::StagingFor(Path));
          if (r.ok) {
              platform::Log::Info("解压成功");
              if (CallBack) CallBack();
          } else {
              platform::Log::Error("解压失败: " + r.error);
          }
          // Set after a failure too, so it means the job is over, not that it succeeded.
          finished_ = true;
      }) {}

// The job writes to finished_, so it must end before the members are destroyed.
ZipManager::~ZipManager() { worker_.Join(); }

}  // namespace game
