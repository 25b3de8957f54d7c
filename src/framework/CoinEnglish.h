#pragma once
#include "framework/CoinCountry.h"

namespace Arvella {

// Coin amounts with comma thousands separators: "999", "1,000", "- 1,500".
class CoinEnglish : public CoinCountry {
public:
    // The shared instance, created on first use.
    static CoinEnglish& Ins();

    // Negative amounts get the prefix "- "; from 1000 up digits are grouped by threes.
    std::string GetBankCoin(long long coin) const override;
};

} // namespace Arvella
