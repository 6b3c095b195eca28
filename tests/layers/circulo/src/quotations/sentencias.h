// Pure statements, used by both: no circle.
