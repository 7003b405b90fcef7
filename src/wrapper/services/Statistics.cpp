/*
 * Supplies the default statistics sink, whose empty logStat lets callers log without testing for a
 * service.
 */
#include "wrapper/services/Statistics.hpp"

namespace wr {
namespace {

class DroppedStatistics final : public IStatistics {
public:
    void logStat(int, const std::string&) override {}
};

}  // namespace

std::shared_ptr<IStatistics> IStatistics::platformDefault() { return std::make_shared<DroppedStatistics>(); }

}  // namespace wr
