/*
 * Keeps one process-wide map from a stage's address to its Services, so registering a stage again
 * replaces its entry.
 */
#include "runtime/Services.hpp"

#include <map>

namespace rt {

namespace {
std::map<const Stage*, Services>& registry() {
    static std::map<const Stage*, Services> services;
    return services;
}
}  // namespace

void registerServices(const Stage* stage, Services services) { registry()[stage] = services; }

void unregisterServices(const Stage* stage) { registry().erase(stage); }

const Services* servicesOf(const Stage* stage) {
    auto it = registry().find(stage);
    // Points into the map, so it dangles once the stage is unregistered.
    return it == registry().end() ? nullptr : &it->second;
}

}  // namespace rt
