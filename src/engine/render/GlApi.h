/*
 * Keeps one list of GL functions and expands it with different small macros, so that the
 * declarations, the definitions and the loading cannot drift apart. Each entry becomes a function
 * pointer in sky::gl, called without the usual prefix, as in gl::Clear for glClear. The pointers
 * are null until load has filled them, so load has to succeed, through a getProc that works for
 * the window's context, before other code calls through them. After a false return some pointers
 * may be set and others still null.
 */
#pragma once
// The OpenGL entry points the renderer uses, loaded at run time through the
// window's context (SDL_GL_GetProcAddress), so the executable never links
// libGL itself and a phone build can load the same names from GLES 3.
// Only render/ includes this header.
#include <GL/glcorearb.h>

namespace sky::gl {

// X is the name of a macro taking a pointer type and a bare function name, and it is applied once
// to each entry. For X(PFNGLCLEARPROC, Clear) the loader asks for "glClear" and casts the result
// to PFNGLCLEARPROC. That cast checks nothing, so a type paired with the wrong name would still
// compile and then call with the wrong signature. A new function needs just one more entry here.
// No // comment may stand inside the list: the backslash joins the lines first, so the comment
// would swallow all entries after it.
#define SKY_GL_FUNCTIONS(X)                                                   \
    X(PFNGLGETSTRINGPROC, GetString)                                          \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                      \
    X(PFNGLGETERRORPROC, GetError)                                            \
    X(PFNGLVIEWPORTPROC, Viewport)                                            \
    X(PFNGLSCISSORPROC, Scissor)                                              \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                        \
    X(PFNGLCLEARPROC, Clear)                                                  \
    X(PFNGLENABLEPROC, Enable)                                                \
    X(PFNGLDISABLEPROC, Disable)                                              \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                          \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                          \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                          \
    X(PFNGLCOLORMASKPROC, ColorMask)                                          \
    X(PFNGLCULLFACEPROC, CullFace)                                            \
    X(PFNGLFRONTFACEPROC, FrontFace)                                          \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                  \
    X(PFNGLSTENCILFUNCPROC, StencilFunc)                                      \
    X(PFNGLSTENCILOPPROC, StencilOp)                                          \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                        \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                      \
    X(PFNGLFINISHPROC, Finish)                                                \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                      \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                      \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                        \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                  \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                  \
    X(PFNGLTEXPARAMETERFVPROC, TexParameterfv)                                \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                  \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                        \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                  \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                        \
    X(PFNGLBUFFERDATAPROC, BufferData)                                        \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                  \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                              \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                        \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                              \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)              \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                      \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                        \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                    \
    X(PFNGLCREATESHADERPROC, CreateShader)                                    \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                    \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                  \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                      \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                            \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                    \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                  \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                    \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                        \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                      \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                    \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                          \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                  \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                        \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                        \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                          \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                          \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                          \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                          \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                          \
    X(PFNGLUNIFORM3FVPROC, Uniform3fv)                                        \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                        \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                            \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                              \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                        \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                              \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                    \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                                      \
    X(PFNGLREADBUFFERPROC, ReadBuffer)

// With extern this only declares the pointer, for instance extern PFNGLCLEARPROC Clear; and the
// single definition comes from expanding the same list in GlApi.cpp. Without extern each source
// file including this header would define its own copy and the link would fail on duplicates. The
// semicolon belongs to the macro because the list puts no separator between its entries.
#define SKY_GL_DECLARE(type, name) extern type name;
// The list is expanded inside sky::gl, which keeps short names such as Enable, Clear or Finish out
// of the global namespace. The helper macro is needed just for this expansion and is undefined
// straight after, since macros ignore namespaces and would otherwise leak into every file that
// includes this one. SKY_GL_FUNCTIONS has to stay defined, because GlApi.cpp expands it twice
// more.
SKY_GL_FUNCTIONS(SKY_GL_DECLARE)
#undef SKY_GL_DECLARE

// Loads every entry point; false with the first missing name in `missing`.
bool load(void* (*getProc)(const char*), const char*& missing);

}  // namespace sky::gl
