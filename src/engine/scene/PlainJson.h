#pragma once
// A quick reader for the plain JSON our generators write: ASCII text, the
// short escapes, numbers, no comments. It builds the very same values the
// full parser would (same number kinds, the last of two equal keys wins,
// doubles read as strtod reads them) and gives up, leaving the work to the
// full parser, on anything else: a comment, \u escapes, non-ASCII bytes,
// nesting past the limit, a number it cannot read exactly, or bad syntax.
// The full parser then accepts or refuses the text and says why.
#include <string>

#include "engine/scene/JsonInput.h"

namespace sky {

// True with `out` set when the whole text is plain JSON; false (with `out`
// unspecified) when the full parser has to look at it.
bool parsePlainJson(const std::string& text, Json& out, int maxNesting = kMaxJsonNesting);

}  // namespace sky
