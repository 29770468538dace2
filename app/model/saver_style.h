#pragma once

#include "base/enum_table.h"

namespace tavi {

inline constexpr char kSaverStyleKey[] = "waterline_saver_style";

// How the screen saver draws the live reading.
enum class SaverStyle { standard, still, bloom, unfold, mosaic, splinter };
inline constexpr auto kSaverStyles = enumTable<SaverStyle>({
    {SaverStyle::standard, "standard", "Standard"},
    {SaverStyle::still, "still", "Still"},
    {SaverStyle::bloom, "bloom", "Bloom"},
    {SaverStyle::unfold, "unfold", "Unfold"},
    {SaverStyle::mosaic, "mosaic", "Mosaic"},
    {SaverStyle::splinter, "splinter", "Splinter"},
});

}  // namespace tavi
