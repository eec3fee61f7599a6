#pragma once

namespace pexor {

// Calls visit(x, y) for each point of the straight line from (x0, y0) to
// (x1, y1), both ends included, each once, in order from the first: a
// Bresenham walk, so each step moves one along the longer axis and
// consecutive points touch at a side or a corner.
template <class Visit>
void walkLine(int x0, int y0, int x1, int y1, Visit&& visit) {
    const int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    const int stepX = x0 < x1 ? 1 : -1;
    const int stepY = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    for (int x = x0, y = y0;;) {
        visit(x, y);
        if (x == x1 && y == y1) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

}  // namespace pexor
