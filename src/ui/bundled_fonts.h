#pragma once

// Registers the fonts built into the program ("Manrope", "Outfit" and the Arabic fallbacks) and
// the fallback order for text each family cannot show. Safe to call more than once.
void loadBundledFonts();
