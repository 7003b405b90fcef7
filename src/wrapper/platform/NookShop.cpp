/*
 * Supplies a shop that turns down every request with false, whatever the product id.
 */
#include "wrapper/platform/NookShop.hpp"

namespace wr {
namespace {

class NoNookShop final : public INookShop {
public:
    bool showProductDetails(const std::string&) override { return false; }
};

}  // namespace

std::shared_ptr<INookShop> INookShop::platformDefault() { return std::make_shared<NoNookShop>(); }

}  // namespace wr
