/*
 * Reads the text into a temporary JsonDoc, then converts its root to Json.
 */
#include "engine/scene/PlainJson.h"

#include "engine/scene/JsonDoc.h"

namespace sky {

bool parsePlainJson(const std::string& text, Json& out, int maxNesting) {
    JsonDoc doc;
    if (!doc.readPlain(text, maxNesting)) return false;
    out = doc.root().toJson();
    return true;
}

}  // namespace sky
