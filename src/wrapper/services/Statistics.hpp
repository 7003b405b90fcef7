#pragma once
// The seam through which wrapper code files a numbered statistic with the
// maker's game-data service. Callers fire and forget: nothing comes back and
// a statistic that cannot be sent is lost. Until the game-data service is
// installed in this role, statistics are dropped.

#include "wrapper/platform/Role.hpp"

#include <memory>
#include <string>

namespace wr {

class IStatistics {
public:
    virtual ~IStatistics() = default;
    // data empty: the statistic carries no data.
    virtual void logStat(int stat, const std::string& data) = 0;

    static std::shared_ptr<IStatistics> platformDefault();
};

inline IStatistics& statistics() { return Role<IStatistics>::get(); }

}  // namespace wr
