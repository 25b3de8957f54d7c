#include "framework/CoinEnglish.h"

#include <cstdint>

namespace Arvella {

CoinEnglish& CoinEnglish::Ins() {
    static CoinEnglish instance;
    return instance;
}

std::string CoinEnglish::GetBankCoin(long long coin) const {
    // The magnitude is taken in unsigned arithmetic so the most negative value
    // has one too (its negation does not fit a long long).
    const bool negative = coin < 0;
    const unsigned long long amount =
        negative ? 0ULL - static_cast<unsigned long long>(coin) : static_cast<unsigned long long>(coin);

    const std::string digits = std::to_string(amount);
    std::string grouped;
    if (amount < 1000) {
        grouped = digits;
    } else {
        const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
        grouped = digits.substr(0, lead);
        for (size_t i = lead; i < digits.size(); i += 3) grouped += "," + digits.substr(i, 3);
    }
    return negative ? "- " + grouped : grouped;
}

} // namespace Arvella
