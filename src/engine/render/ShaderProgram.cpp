/*
 * Turns a pair of GLSL sources into one linked program and owns its GL handle. build() drops the
 * old program, compiles both stages with the dialect's prefix in front, links them and stores the
 * handle only on success. All of it needs a current GL context with the entry points loaded.
 */
#include "engine/render/ShaderProgram.h"

#include "engine/render/GlApi.h"

namespace sky {

namespace {
// Returns 0 on failure, with the shader already deleted and the log in `error`, so the caller has
// nothing to free.
unsigned compile(GLenum kind, const std::string& source, std::string_view name, std::string& error) {
    unsigned s = gl::CreateShader(kind);
    const char* text = source.c_str();
    gl::ShaderSource(s, 1, &text, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        gl::GetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        error = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log;
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

ShaderProgram::~ShaderProgram() { destroy(); }

std::string ShaderProgram::prefix(GlslDialect dialect, bool fragment) {
    if (dialect == GlslDialect::Core330) return "#version 330 core\n";
    // ES gives fragment floats no default precision, and #version must come before any other code.
    return fragment ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
                    : "#version 300 es\nprecision highp float;\n";
}

bool ShaderProgram::build(std::string_view name, std::string_view vertexSource, std::string_view fragmentSource,
                          std::string& error, GlslDialect dialect) {
    // The old program goes first, so after a failed build program_ is 0.
    destroy();
    unsigned vs = compile(GL_VERTEX_SHADER, prefix(dialect, false) + std::string(vertexSource), name, error);
    if (!vs) return false;
    unsigned fs = compile(GL_FRAGMENT_SHADER, prefix(dialect, true) + std::string(fragmentSource), name, error);
    if (!fs) {
        gl::DeleteShader(vs);
        return false;
    }
    unsigned p = gl::CreateProgram();
    gl::AttachShader(p, vs);
    gl::AttachShader(p, fs);
    // Bindings only take effect at the next link, so they must precede LinkProgram.
    gl::BindAttribLocation(p, 0, "aPos");
    gl::BindAttribLocation(p, 1, "aNormal");
    gl::BindAttribLocation(p, 2, "aColor");
    gl::BindAttribLocation(p, 3, "aUv");
    gl::BindAttribLocation(p, 4, "aMode");
    gl::LinkProgram(p);
    // Attached shaders are only marked here; GL frees them along with the program.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        gl::GetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        error = std::string(name) + " program: " + log;
        gl::DeleteProgram(p);
        return false;
    }
    program_ = p;
    return true;
}

void ShaderProgram::destroy() {
    if (program_ && gl::DeleteProgram) gl::DeleteProgram(program_);
    program_ = 0;
}

void ShaderProgram::use() const { gl::UseProgram(program_); }

int ShaderProgram::uniform(const char* name) const { return gl::GetUniformLocation(program_, name); }

}  // namespace sky
