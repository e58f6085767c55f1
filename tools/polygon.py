"""Polygon filling for the drawn art: which pixels a closed outline covers."""


def inside_polygon(x, y, points):
    """Even-odd rule."""
    hit = False
    for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
        if (ya <= y < yb) or (yb <= y < ya):
            if x < xa + (y - ya) * (xb - xa) / (yb - ya):
                hit = not hit
    return hit
