/*
 * Keeps one vertex array with a vertex and an index buffer, created on the first upload and
 * refilled by later ones. An upload also records the index count, which a full draw uses, and the
 * byte size of each buffer, which decides whether the next dynamic upload can reuse the storage.
 */
#include "engine/render/GpuMesh.h"

#include <cstddef>

#include "engine/render/GlApi.h"
#include "engine/render/MeshData.h"

namespace sky {

void GpuMesh::upload(const MeshData& mesh, bool dynamic) {
    if (!vao_) {
        gl::GenVertexArrays(1, &vao_);
        gl::GenBuffers(1, &vbo_);
        gl::GenBuffers(1, &ibo_);
        gl::BindVertexArray(vao_);
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
        // The vertex array remembers this binding, so later uploads and draws get the index buffer
        // back by binding vao_ alone. GL_ARRAY_BUFFER is not remembered that way and is bound
        // again on each upload.
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizei stride = sizeof(MeshVertex);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, px)));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, r)));
        gl::EnableVertexAttribArray(3);
        gl::VertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, u)));
    } else {
        gl::BindVertexArray(vao_);
        gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    const std::size_t vbytes = mesh.vertices.size() * sizeof(MeshVertex);
    const std::size_t ibytes = mesh.indices.size() * sizeof(std::uint32_t);
    const GLenum usage = dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // Growing buffers are reallocated; smaller contents reuse the storage.
    if (vbytes > vboCapacity_ || !dynamic) {
        gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), mesh.vertices.data(), usage);
        vboCapacity_ = vbytes;
    } else if (vbytes) {
        gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), mesh.vertices.data());
    }
    if (ibytes > iboCapacity_ || !dynamic) {
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), mesh.indices.data(), usage);
        iboCapacity_ = ibytes;
    } else if (ibytes) {
        gl::BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), mesh.indices.data());
    }
    count_ = mesh.indices.size();
    gl::BindVertexArray(0);
}

void GpuMesh::draw() const { draw(0, count_); }

void GpuMesh::draw(std::size_t firstIndex, std::size_t count) const {
    if (!vao_ || count == 0) return;
    gl::BindVertexArray(vao_);
    // With an index buffer bound, the pointer argument is a byte offset into it: firstIndex 6
    // becomes 24.
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(firstIndex * sizeof(std::uint32_t)));
}

void GpuMesh::destroy() {
    if (vao_ && gl::DeleteVertexArrays) {
        gl::DeleteVertexArrays(1, &vao_);
        gl::DeleteBuffers(1, &vbo_);
        gl::DeleteBuffers(1, &ibo_);
    }
    // Zeroed names and capacities make a second call harmless and let the next upload start
    // afresh.
    vao_ = vbo_ = ibo_ = 0;
    count_ = vboCapacity_ = iboCapacity_ = 0;
}

}  // namespace sky
