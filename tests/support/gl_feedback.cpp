// GL_FEEDBACK capture for tests; see gl_feedback.h.
#include "support/gl_feedback.h"

#include <GL/gl.h>
#include <stdexcept>

// Runs a draw callback in feedback mode and decodes the resulting float stream into primitives. GL
// needs the buffer before feedback mode is entered and writes into it until the mode is left, so
// it outlives the callback. Switching back to GL_RENDER yields the number of floats written, which
// bounds the decoding loop.
std::vector<FeedbackPrimitive> captureFeedback(const std::function<void()>& draw, int capacity) {
    std::vector<GLfloat> buffer(static_cast<size_t>(capacity));
    glFeedbackBuffer(capacity, GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    // GL returns a negative count when the records did not fit in the buffer.
    if (used < 0)
        throw std::runtime_error("feedback buffer overflow");

    // In RGBA mode GL_3D_COLOR_TEXTURE gives 3 + 4 + 4 floats per vertex.
    auto readVertex = [&](GLint& at) {
        FeedbackVertex v{};
        const GLfloat* f = &buffer[at];
        v.x = f[0], v.y = f[1], v.z = f[2];
        v.r = f[3], v.g = f[4], v.b = f[5], v.a = f[6];
        v.s = f[7], v.t = f[8], v.q = f[9], v.w = f[10];
        at += 11;
        return v;
    };
    std::vector<FeedbackPrimitive> out;
    for (GLint at = 0; at < used;) {
        const GLint token = static_cast<GLint>(buffer[at++]);
        FeedbackPrimitive p{};
        switch (token) {
        case GL_POINT_TOKEN:
            p.kind = FeedbackPrimitive::Point;
            p.vertices.push_back(readVertex(at));
            break;
        case GL_LINE_TOKEN:
        // The reset token marks a segment where the line stipple restarts; its layout is the same.
        case GL_LINE_RESET_TOKEN:
            p.kind = FeedbackPrimitive::Line;
            p.vertices.push_back(readVertex(at));
            p.vertices.push_back(readVertex(at));
            break;
        case GL_POLYGON_TOKEN: {
            p.kind = FeedbackPrimitive::Polygon;
            // The vertex count follows the token, so a triangle takes 2 + 33 = 35 floats.
            const GLint n = static_cast<GLint>(buffer[at++]);
            for (GLint i = 0; i < n; ++i)
                p.vertices.push_back(readVertex(at));
            break;
        }
        case GL_PASS_THROUGH_TOKEN:
            // A pass-through record holds one value and no vertex; continue skips the push below.
            ++at;
            continue;
        default: // bitmap, draw/copy pixel tokens: one vertex each
            p.kind = FeedbackPrimitive::Point;
            p.vertices.push_back(readVertex(at));
            break;
        }
        out.push_back(std::move(p));
    }
    return out;
}
