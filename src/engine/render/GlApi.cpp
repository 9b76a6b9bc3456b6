/*
 * Gives the GL function pointers their storage and fills them in list order, stopping at the first
 * name the context cannot supply.
 */
#include "engine/render/GlApi.h"

#include <string>

namespace sky::gl {

#define SKY_GL_DEFINE(type, name) type name = nullptr;
SKY_GL_FUNCTIONS(SKY_GL_DEFINE)
#undef SKY_GL_DEFINE

bool load(void* (*getProc)(const char*), const char*& missing) {
    missing = nullptr;
// The return leaves load itself, so pointers after the missing one keep their earlier value.
#define SKY_GL_LOAD(type, name)                                       \
    name = reinterpret_cast<type>(getProc("gl" #name));               \
    if (!name) {                                                      \
        missing = "gl" #name;                                         \
        return false;                                                 \
    }
    SKY_GL_FUNCTIONS(SKY_GL_LOAD)
#undef SKY_GL_LOAD
    return true;
}

}  // namespace sky::gl
