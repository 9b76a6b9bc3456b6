#pragma once
// A linked GLSL program. Sources are written once without a #version line;
// the prefix picks desktop GLSL 3.30 core or GLSL ES 3.00, so the same
// shaders serve a phone port.
#include <string>
#include <string_view>

namespace sky {

enum class GlslDialect { Core330, Es300 };

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // The version line (and ES precision defaults) put before every source.
    static std::string prefix(GlslDialect dialect, bool fragment);

    // Attribute locations are fixed by name: aPos 0, aNormal 1, aColor 2, aUv 3, aMode 4.
    // False with the compiler's log in `error`.
    bool build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
               std::string& error, GlslDialect dialect = GlslDialect::Core330);
    void destroy();
    bool valid() const { return program_ != 0; }
    void use() const;
    // -1 when the uniform does not exist (or was optimised away).
    int uniform(const char* name) const;
    unsigned id() const { return program_; }

private:
    unsigned program_ = 0;
};

}  // namespace sky
