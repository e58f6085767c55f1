"""A 5x7 capital letter font of our own, for the logo and the start picture."""

GLYPHS = {
    "A": [".XXX.", "X...X", "X...X", "XXXXX", "X...X", "X...X", "X...X"],
    "D": ["XXXX.", "X...X", "X...X", "X...X", "X...X", "X...X", "XXXX."],
    "E": ["XXXXX", "X....", "X....", "XXXX.", "X....", "X....", "XXXXX"],
    "G": [".XXX.", "X...X", "X....", "X.XXX", "X...X", "X...X", ".XXX."],
    "I": [".XXX.", "..X..", "..X..", "..X..", "..X..", "..X..", ".XXX."],
    "J": ["..XXX", "...X.", "...X.", "...X.", "...X.", "X..X.", ".XX.."],
    "L": ["X....", "X....", "X....", "X....", "X....", "X....", "XXXXX"],
    "M": ["X...X", "XX.XX", "X.X.X", "X.X.X", "X...X", "X...X", "X...X"],
    "N": ["X...X", "XX..X", "X.X.X", "X..XX", "X...X", "X...X", "X...X"],
    "O": [".XXX.", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "R": ["XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"],
    "T": ["XXXXX", "..X..", "..X..", "..X..", "..X..", "..X..", "..X.."],
    "U": ["X...X", "X...X", "X...X", "X...X", "X...X", "X...X", ".XXX."],
    "V": ["X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."],
    "Y": ["X...X", "X...X", ".X.X.", "..X..", "..X..", "..X..", "..X.."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}
WIDTH, HEIGHT = 5, 7


def text_cells(text, spacing=1):
    """(column, row) of every set cell of `text`, letters `spacing` cells apart; É is E with an accent above."""
    cells = []
    for i, ch in enumerate(text):
        base = "E" if ch == "É" else ch
        for r, row in enumerate(GLYPHS[base]):
            for c, cell in enumerate(row):
                if cell == "X":
                    cells.append((i * (WIDTH + spacing) + c, r))
        if ch == "É":
            # The acute accent rises to the right: a level pair of cells reads as a dash.
            cells += [(i * (WIDTH + spacing) + 2, -2), (i * (WIDTH + spacing) + 3, -3)]
    return cells


def text_width(text, spacing=1):
    return len(text) * (WIDTH + spacing) - spacing
