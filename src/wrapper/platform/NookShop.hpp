#pragma once
// The Nook device's own store: its shop-details page for a product id. Only
// a Nook device has it; on this platform the role is unsupported and a
// request is lost, as a failed native store call is.

#include "wrapper/platform/Role.hpp"

#include <memory>
#include <string>

namespace wr {

class INookShop {
public:
    virtual ~INookShop() = default;
    // False when the device has no shop to show it in.
    virtual bool showProductDetails(const std::string& productId) = 0;

    static std::shared_ptr<INookShop> platformDefault();
};

}  // namespace wr
