// The coin account's replies. The input is cut at NUL bytes into the
// replies, handed in turn to every request the account client sends (its
// login, balance, grants and spends, the apps list and the currency
// schemas; one reply can lead to more requests), as if from the server.
// Every field the wrapper then reads from what it kept is read.

#include "WrapperFuzzSupport.hpp"

#include "wrapper/services/KTCoinsAPI.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    cm_fuzz::wrapperSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::deque<std::string> replies;
    for (std::string& piece : cm_fuzz::pieces(data, size, 16)) replies.push_back(std::move(piece));
    wr::HttpClient http;
    cm_fuzz::answerInTurn(http, replies);
    wr::KTCoinsAPI::resetForTests();
    wr::KTCoinsAPI::setHttpClient(&http);
    wr::KTCoinsAPI::gameId = 7;
    int changes = 0;
    wr::KTCoinsAPI::onAuth = [&] { ++changes; };
    wr::KTCoinsAPI::onBalanceChange = [&] { ++changes; };
    wr::KTCoinsAPI::onAppsChange = [&] { ++changes; };

    wr::KTCoinsAPI::loginFromDevice("device-1");
    cm_fuzz::drain(http);
    wr::KTCoinsAPI::getCurrencySchemas();
    wr::KTCoinsAPI::getInstalledApps();
    cm_fuzz::drain(http);
    wr::KTCoinsAPI::grantCurrency("coins", 5, "fuzz", "test");
    wr::KTCoinsAPI::spendCurrency("coins", 3, "fuzz", "test");
    wr::KTCoinsAPI::grantAppInstall("com.example.other");
    wr::KTCoinsAPI::requestBalance();
    cm_fuzz::drain(http);

    for (const auto& [currency, value] : wr::KTCoinsAPI::balance) {
        (void)value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        (void)wr::KTCoinsAPI::formatCurrency(currency, "10");
    }
    for (const auto& [currency, schema] : wr::KTCoinsAPI::currencies) (void)wr::KTCoinsAPI::formatCurrency(currency, "1");
    (void)wr::KTCoinsAPI::formatCurrency("coins", "2");
    (void)wr::KTCoinsAPI::userObject.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    wr::KTCoinsAPI::setHttpClient(nullptr);
    wr::KTCoinsAPI::resetForTests();
    return 0;
}
