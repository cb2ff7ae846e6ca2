#include "cli/SharedRefresh.h"

#include "cli/Values.h"
#include "core/FastRead.h"
#include "platform/Clock.h"
#include "protocol/AddressText.h"

namespace lanvero::cli {

namespace {
// A read waits this long before it starts, so that the windows that ask at the same
// moment share it; a window whose read has not come yet looks again after as long.
constexpr int kGatherMs = 10;
}  // namespace

SharedRefresh::SharedRefresh(const CMainWindowCore& state) { reader_.CopyStateFrom(state); }

void SharedRefresh::RefreshInto(CMainWindowCore& window, const std::string& macText) {
    if (!gathering_) gathering_ = std::make_shared<Read>();
    const std::shared_ptr<Read> mine = gathering_;
    mine->macs.insert(macText);
    while (!mine->done) {
        ActiveClock().SleepMs(kGatherMs);
        if (mine->done || mine->started || running_) continue;
        // This window starts the read; whoever asks from now on waits for the next.
        running_ = true;
        mine->started = true;
        if (gathering_ == mine) gathering_.reset();
        CFastRead read(reader_);
        read.SetRowFilter([&mine](int, const std::array<uint8_t, 6>& mac) {
            return mine->macs.count(NormaliseMac(MacText(mac))) > 0;
        });
        read.Run(reader_.BroadcastSetting(), reader_.AdapterBroadcasts());
        for (int row = 0; row < reader_.Table().RowCount(); ++row)
            mine->table.AppendCopy(reader_.Table(), row);
        mine->done = true;
        running_ = false;
    }
    GatewayTable& table = window.Table();
    table.DeleteAll();
    for (int row = 0; row < mine->table.RowCount(); ++row) table.AppendCopy(mine->table, row);
}

}  // namespace lanvero::cli
