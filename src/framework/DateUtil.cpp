#include "framework/DateUtil.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

namespace Arvella {

int64_t DateUtil::CurrentTimeMillis() {
    return engine::Clock::Current().NowMillis() - UtcStartTime.time_since_epoch().count();
}

int DateUtil::GetCurrDayInt() {
    const engine::LocalDateTime now = engine::Clock::Current().LocalNow();
    // The day number is the date written as "yyyyMMdd"; outside 1..9999 that text
    // would not be eight digits, so such a date has no day number.
    if (now.year < 1 || now.year > 9999) {
        engine::Log().warn("DateUtil.GetCurrDayInt: local year {} has no yyyyMMdd form, using 0", now.year);
        return 0;
    }
    return now.year * 10000 + now.month * 100 + now.day;
}

} // namespace Arvella
