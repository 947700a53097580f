// The cards of a station, in the order the driver reads them: each card's
// format and the station fields it holds, with their columns and units. The
// driver reads and echoes the cards from this table; the front ends list it.
#pragma once

#include <cstdint>
#include <string_view>

#include "velmor/deck.h"

namespace velmor {

// A field of a card: its name, where the station keeps it, its columns and
// the unit of its values in the SI units of the examples ("" for a number
// without one).
template <class T>
struct CardField {
  std::string_view name;
  T station::*field;
  std::string_view columns;
  std::string_view unit;
};

struct Card {
  std::string_view name;
  std::string_view format;
};

inline constexpr Card runtitle_card{"run title", "(20A4)"};
inline constexpr Card title_card{"station title", "(20A4)"};
inline constexpr Card integer_card{"integer card", "(16I5)"};
inline constexpr Card gas_card{"gas card", "(8F10.0)"};
inline constexpr Card geometry_card{"geometry card", "(8F10.0)"};
// A table: its NHT entries on as many cards as they need, eight to a card.
inline constexpr Card table_cards{"table cards", "(8F10.0)"};
inline constexpr Card filename_card{"file-name card", "(A)"};

inline constexpr CardField<std::int32_t> integer_fields[] = {
    {"NHT", &station::NHT, "1-5", ""},
    {"LSFR", &station::LSFR, "6-10", ""},
    {"IPRINT", &station::IPRINT, "11-15", ""},
    {"NEXT", &station::NEXT, "16-20", ""},
};
inline constexpr CardField<float> gas_fields[] = {
    {"GAM", &station::GAM, "1-10", ""},
    {"AR", &station::AR, "11-20", "J/(kg·K)"},
    {"ZMSFL", &station::ZMSFL, "21-30", "kg/s"},
};
inline constexpr CardField<float> geometry_fields[] = {
    {"RHUB", &station::RHUB, "1-10", "m"},      {"RTIP", &station::RTIP, "11-20", "m"},
    {"ZHUB", &station::ZHUB, "21-30", "m"},     {"ZTIP", &station::ZTIP, "31-40", "m"},
    {"CURVH", &station::CURVH, "41-50", "1/m"}, {"CURVT", &station::CURVT, "51-60", "1/m"},
    {"ALH", &station::ALH, "61-70", "degrees"}, {"ALT", &station::ALT, "71-80", "degrees"},
};

using Table = float[maxtable];
// The tables in the order of their cards; the abscissae are STRFN when LSFR
// is 0, QDIST otherwise. Each holds NHT entries, ten columns each.
inline constexpr CardField<Table> abscissa_fields[] = {
    {"STRFN", &station::STRFN, "8 per card, 10 columns each", ""},
    {"QDIST", &station::QDIST, "8 per card, 10 columns each", "m"},
};
inline constexpr CardField<Table> table_fields[] = {
    {"ZLAMDA", &station::ZLAMDA, "8 per card, 10 columns each", "m²/s"},
    {"TIP", &station::TIP, "8 per card, 10 columns each", "K"},
    {"RHOIP", &station::RHOIP, "8 per card, 10 columns each", "kg/m³"},
};

}  // namespace velmor
