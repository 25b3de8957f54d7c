#pragma once
#include <string>

namespace Arvella {

// Formats coin amounts for one locale.
class CoinCountry {
public:
    virtual ~CoinCountry() = default;
    virtual std::string GetBankCoin(long long coin) const = 0;
};

} // namespace Arvella
