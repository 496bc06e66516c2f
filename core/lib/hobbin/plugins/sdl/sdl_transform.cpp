// The sdl plug-in's matrices: 4x4 arithmetic, the modelview stack that entries 37 to 52
// drive (kept here and loaded into OpenGL, so no driver stack depth limits it), the saved
// states and unproject.
#include <cmath>

#include "classes/matrix.h"
#include "classes/transform.h"
#include "sdl.h"

namespace Ivra::sdl {

cMatrix4 cMatrix4::identity() { return scaling(1, 1, 1); }

cMatrix4 cMatrix4::translation(double x, double y, double z) {
    cMatrix4 t = identity();
    t.m[12] = x;
    t.m[13] = y;
    t.m[14] = z;
    return t;
}

cMatrix4 cMatrix4::scaling(double x, double y, double z) {
    cMatrix4 s{};
    s.m[0] = x;
    s.m[5] = y;
    s.m[10] = z;
    s.m[15] = 1;
    return s;
}

cMatrix4 cMatrix4::from_rows(const double rows[9]) {
    cMatrix4 r = identity();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) r.m[column * 4 + row] = rows[row * 3 + column];
    return r;
}

cMatrix4 cMatrix4::ortho(double left, double right, double bottom, double top) {
    cMatrix4 o = identity();
    o.m[0] = 2 / (right - left);
    o.m[5] = 2 / (top - bottom);
    o.m[10] = -1;
    o.m[12] = -(right + left) / (right - left);
    o.m[13] = -(top + bottom) / (top - bottom);
    return o;
}

cMatrix4 cMatrix4::perspective(double fov_degrees, double aspect, double near_plane, double far_plane) {
    const double f = 1 / std::tan(fov_degrees * M_PI / 360);
    cMatrix4 p{};
    p.m[0] = f / aspect;
    p.m[5] = f;
    p.m[10] = (far_plane + near_plane) / (near_plane - far_plane);
    p.m[11] = -1;
    p.m[14] = 2 * far_plane * near_plane / (near_plane - far_plane);
    return p;
}

cMatrix4 cMatrix4::operator*(const cMatrix4& b) const {
    cMatrix4 r{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * b.m[column * 4 + k];
            r.m[column * 4 + row] = sum;
        }
    return r;
}

// Gauss-Jordan elimination with partial pivoting.
bool cMatrix4::invert(cMatrix4& out) const {
    double a[4][8];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            a[row][column] = m[column * 4 + row];
            a[row][column + 4] = row == column ? 1 : 0;
        }
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
        if (std::fabs(a[pivot][column]) < 1e-300) return false;
        std::swap(a[pivot], a[column]);
        const double scale = a[column][column];
        for (double& value : a[column]) value /= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == column) continue;
            const double factor = a[row][column];
            for (int k = 0; k < 8; ++k) a[row][k] -= factor * a[column][k];
        }
    }
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) out.m[column * 4 + row] = a[row][column + 4];
    return true;
}

void load_matrices() {
    cSdlGraphics& g = graphics();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(g.projection.m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(g.modelview.back().m);
}

namespace {

using cTable = cGraphicsTable;

// Every push multiplies the top by a matrix and keeps the result as the new top.
void push(const cMatrix4& by) {
    flush_batch();
    cSdlGraphics& g = graphics();
    g.modelview.push_back(g.modelview.back() * by);
    load_matrices();
}

// Clockwise on the y-down screen.
cMatrix4 rotation_z(double radians) {
    const double c = std::cos(radians), s = std::sin(radians);
    cMatrix4 z = cMatrix4::identity();
    z.m[0] = c;
    z.m[1] = s;
    z.m[4] = -s;
    z.m[5] = c;
    return z;
}

cMatrix4 rows_of(const cMatrix3D& rotation) {
    double rows[9];
    for (int i = 0; i < 9; ++i) rows[i] = rotation.get_element(i);
    return cMatrix4::from_rows(rows);
}

// A Transform2D's rotation is in radians, as everywhere in the engine.
void push_transform(const cTransform2DScaled* t) {
    if (!t) return;
    push(cMatrix4::translation(t->position.x, t->position.y, 0) * rotation_z(t->rotation) *
         cMatrix4::scaling(t->scale.x, t->scale.y, 1));
}
void push_transform_3d(const cTransform3DScaled* t) {
    if (!t) return;
    push(cMatrix4::translation(t->position.x, t->position.y, t->position.z) * rows_of(cMatrix3D(t->orientation)) *
         cMatrix4::scaling(t->scale.x, t->scale.y, t->scale.z));
}
void push_identity() {
    flush_batch();
    graphics().modelview.push_back(cMatrix4::identity());
    load_matrices();
}
void push_translation(double x, double y) { push(cMatrix4::translation(x, y, 0)); }
void push_translation_3d(const cVector3D<double>* v) {
    if (v) push(cMatrix4::translation(v->x, v->y, v->z));
}
// Degrees, as draw_clip_rotated takes them.
void push_rotation(double degrees) { push(rotation_z(degrees * M_PI / 180)); }
void push_scale_3d(const cVector3D<double>* v) {
    if (v) push(cMatrix4::scaling(v->x, v->y, v->z));
}
void push_rotation_3d(const cMatrix3D* m) {
    if (m) push(rows_of(*m));
}
// The clipped-view transform: a view of scale_x x scale_y pixels shows the window's width x
// height, the screen point (x, y) times that stretch landing on the view's corner. It maps
// screen coordinates, so it replaces what is below it rather than adding to it: a child's
// clipped view inside its parent's is made from the screen's coordinates too.
void push_scaled(double x, double y, std::int32_t width, std::int32_t height, double scale_x, double scale_y) {
    flush_batch();
    cSdlGraphics& g = graphics();
    if (scale_x == 0 || scale_y == 0)
        g.modelview.push_back(g.modelview.back());
    else
        g.modelview.push_back(cMatrix4::translation(x, y, 0) * cMatrix4::scaling(width / scale_x, height / scale_y, 1));
    load_matrices();
}
// A pop below the bottom changes nothing.
void pop() {
    cSdlGraphics& g = graphics();
    if (g.modelview.size() < 2) return;
    flush_batch();
    g.modelview.pop_back();
    load_matrices();
}

void push_state() {
    flush_batch();
    cSdlGraphics& g = graphics();
    g.states.push_back({g.modelview, g.projection, g.view});
}
void pop_state() {
    cSdlGraphics& g = graphics();
    if (g.states.empty()) return;
    flush_batch();
    g.modelview = std::move(g.states.back().modelview);
    g.projection = g.states.back().projection;
    apply_view(g.states.back().view);
    g.states.pop_back();
    load_matrices();
}

// The point of the near plane under a pixel of the window, in the current model space.
void unproject(cVector3D<double>* out, const cVector2D<long long>* screen) {
    if (!out || !screen) return;
    cSdlGraphics& g = graphics();
    const cView& v = g.view;
    cMatrix4 inverse;
    if (v.width <= 0 || v.height <= 0 || !(g.projection * g.modelview.back()).invert(inverse)) {
        out->set(static_cast<double>(screen->x), static_cast<double>(screen->y), 0);
        return;
    }
    const double ndc[4] = {2 * (screen->x + 0.5 - v.left) / v.width - 1, 1 - 2 * (screen->y + 0.5 - v.top) / v.height,
                           -1, 1};
    double p[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k) p[row] += inverse.m[k * 4 + row] * ndc[k];
    if (p[3] == 0) p[3] = 1;
    out->set(p[0] / p[3], p[1] / p[3], p[2] / p[3]);
}

}  // namespace

void connect_transform(void** table) {
    IVRA_GRAPHICS_TRANSFORM_ENTRIES(IVRA_SET_ENTRY)
    set_entry<cTable, cTable::pop>(table, &pop);
    set_entry<cTable, cTable::unproject>(table, &unproject);
}

}  // namespace Ivra::sdl
