#!/usr/bin/python3
"""The gateway table as a screen reader sees it over AT-SPI, on the demo LAN.

Started on a display and a session bus of its own (atspi_table_test.sh) with the
window program and its scratch folder. Checks that the table shows only the
columns the user sees (headers, and cells in each row), that a column shown from
the header's menu is shown to the screen reader too, and that the focus news of a
click and of Down and Right name the cell of the row that is current. Every wait
is bounded; the program is ended by its own process.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

SHOWN_AT_FIRST = 7  # type, address, MAC address, mode, port, remote address, mask
DEMO_ROWS = 10

failures = []


def fail(message):
    failures.append(message)
    print("FAIL: " + message, file=sys.stderr)


def pump(seconds, until=None):
    """Runs the event loop for up to `seconds`, or until `until()` holds."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        try:
            if until is not None and until():
                return True
        except GLib.Error:
            pass  # the program is still building what was asked for
        time.sleep(0.05)
    return until is None


def find(acc, roles, depth=0):
    if acc is None or depth > 30:
        return None
    if acc.getRole() in roles:
        return acc
    for i in range(min(acc.childCount, 200)):
        child = acc.getChildAtIndex(i)
        if child is None or child.getRole() in (pyatspi.ROLE_TABLE_CELL,
                                                pyatspi.ROLE_TREE_ITEM,
                                                pyatspi.ROLE_TABLE_COLUMN_HEADER):
            continue
        found = find(child, roles, depth + 1)
        if found is not None:
            return found
    return None


def find_all(acc, role, out, depth=0):
    if acc is None or depth > 30:
        return out
    if acc.getRole() == role:
        out.append(acc)
    for i in range(min(acc.childCount, 200)):
        child = acc.getChildAtIndex(i)
        if child is not None and child.getRole() not in (pyatspi.ROLE_TABLE_CELL,
                                                         pyatspi.ROLE_TREE_ITEM):
            find_all(child, role, out, depth + 1)
    return out


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            return app
    return None


def exposed(tree):
    """The headers' names, and the cells in each row, as the children say."""
    headers, cells = [], 0
    for i in range(tree.childCount):
        child = tree.getChildAtIndex(i)
        if child.getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER:
            headers.append(child.name)
        else:
            cells += 1
    return headers, cells


def centre(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def main():
    program, scratch = sys.argv[1], sys.argv[2]
    name = os.path.basename(program)
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1", XDG_CONFIG_HOME=os.path.join(scratch, "config"),
               LANVERO_SIMLAN="demo")
    env.pop("RESOURCE_NAME", None)
    log = open(os.path.join(scratch, "window.log"), "w")
    window = subprocess.Popen([program], env=env, stdout=log, stderr=subprocess.STDOUT)
    try:
        check(name)
    finally:
        window.terminate()
        try:
            window.wait(10)
        except subprocess.TimeoutExpired:
            window.kill()
            window.wait(10)
    if failures:
        print("%d check(s) failed" % len(failures), file=sys.stderr)
        return 1
    print("all checks passed")
    return 0


def check(name):
    if not pump(30, lambda: application(name) is not None):
        fail("the window program did not appear on the accessibility bus")
        return
    app = application(name)
    tree = None

    def table_found():
        nonlocal tree
        tree = find(app, (pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE))
        return tree is not None and tree.queryTable().nRows > 0

    if not pump(30, table_found):
        fail("no gateway table with rows")
        return
    table = tree.queryTable()

    # The first refresh runs until the buttons it disabled are enabled again.
    busy = [b for b in find_all(app, pyatspi.ROLE_PUSH_BUTTON, [])
            if not b.getState().contains(pyatspi.STATE_ENABLED)]
    if not pump(90, lambda: all(b.getState().contains(pyatspi.STATE_ENABLED) for b in busy)):
        fail("the first refresh did not end")
        return
    pump(0.5)

    # Only the columns the user sees.
    headers, cells = exposed(tree)
    print("at first: %d headers, %d cells, %d rows, %d columns"
          % (len(headers), cells, table.nRows, table.nColumns))
    if table.nRows != DEMO_ROWS:
        fail("%d rows, the demo LAN has %d gateways" % (table.nRows, DEMO_ROWS))
    if len(headers) != SHOWN_AT_FIRST or table.nColumns != SHOWN_AT_FIRST:
        fail("%d headers, %d columns, the window shows %d"
             % (len(headers), table.nColumns, SHOWN_AT_FIRST))
    if cells != table.nRows * len(headers):
        fail("%d cells for %d rows of %d columns" % (cells, table.nRows, len(headers)))
    if [table.getColumnDescription(c) for c in range(table.nColumns)] != headers:
        fail("the column descriptions are not the headers")

    # Focus news, from here on: menu entries and the table's cells.
    news, menu_news = [], []

    def on_focus(event):
        if event.type.startswith("object:state-changed:focused") and not event.detail1:
            return
        source = event.source
        try:
            if source.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM):
                menu_news.append(source)
                return
            parent = source.parent
            if parent is None or parent.getRole() != tree.getRole():
                return
            index = source.getIndexInParent()
            news.append((event.type, index, table.getRowAtIndex(index),
                         table.getColumnAtIndex(index), source.name))
        except GLib.Error as error:
            news.append((event.type, -1, -1, -1, str(error)))

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused", "focus:")

    # Selection news: the cell a row's selection or unselection names.
    selections = []

    def on_selected(event):
        source = event.source
        try:
            parent = source.parent
            if parent is None or parent.getRole() != tree.getRole():
                return
            index = source.getIndexInParent()
            selections.append((bool(event.detail1), table.getRowAtIndex(index), source.name))
        except GLib.Error as error:
            selections.append((bool(event.detail1), -1, str(error)))

    pyatspi.Registry.registerEventListener(on_selected, "object:state-changed:selected")

    # A column shown from the header's menu (a popup, which a screen reader meets by
    # its entries' focus news): its entry is not checked before.
    # It opens at the pointer; the pointer on its first entry makes that current.
    x, y = centre(tree.getChildAtIndex(0))
    pyatspi.Registry.generateMouseEvent(x, y, "b3c")
    for attempt in range(30):
        pyatspi.Registry.generateMouseEvent(x + 20 + attempt % 2 * 2, y + 10, "abs")
        if pump(0.5, lambda: bool(menu_news)):
            break
    if not menu_news:
        fail("the header's menu did not open")
        return
    menu = menu_news[-1].parent
    entries = [menu.getChildAtIndex(i) for i in range(menu.childCount)]
    # The columns' entries follow the section's title (a separator); Qt does not
    # say over AT-SPI that they can be checked, only that they are.
    roles = [e.getRole() if e is not None else None for e in entries]
    after = roles.index(pyatspi.ROLE_SEPARATOR) + 1 if pyatspi.ROLE_SEPARATOR in roles else 0
    entries = [e for e in entries[after:] if e is not None and
               e.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM)]
    hidden = [e for e in entries if not e.getState().contains(pyatspi.STATE_CHECKED)]
    print("menu: %s" % [(e.name, e.getState().contains(pyatspi.STATE_CHECKED)) for e in entries])
    if len(entries) != 7 or len(hidden) != len(entries):
        fail("a column hidden at first is checked in the menu")
    for entry in entries:
        if entry.name in headers:
            fail("the hidden column %r is shown to the screen reader" % entry.name)
    if not hidden:
        return
    shown_name = hidden[0].name
    x, y = centre(hidden[0])
    pyatspi.Registry.generateMouseEvent(x, y, "b1c")
    if not pump(15, lambda: table.nColumns == SHOWN_AT_FIRST + 1):
        fail("showing %r left %d columns" % (shown_name, table.nColumns))
        return
    pump(0.5)
    headers, cells = exposed(tree)
    print("after showing %r: %d headers, %d cells, %d columns"
          % (shown_name, len(headers), cells, table.nColumns))
    if len(headers) != SHOWN_AT_FIRST + 1 or shown_name not in headers:
        fail("after showing %r the headers are %s" % (shown_name, headers))
    if cells != table.nRows * len(headers):
        fail("%d cells for %d rows of %d columns" % (cells, table.nRows, len(headers)))
    column = headers.index(shown_name) if shown_name in headers else -1
    if column >= 0 and table.getColumnHeader(column).name != shown_name:
        fail("column %d's header is not %r" % (column, shown_name))

    # The cell that focus news name is the current one.
    columns = table.nColumns

    def expect_current(step, since):
        # No news (no move): the cell named last is still the current one.
        seen = news[since:] or news[-1:]
        selected = list(table.getSelectedRows())
        print("%s: selected rows %s, news %s" % (step, selected, seen))
        for kind, index, row, col, text in seen:
            if len(selected) != 1 or row != selected[0]:
                fail("%s: %s names row %d, the current row is %s" % (step, kind, row, selected))
                continue
            cell = table.getAccessibleAt(row, col)
            if cell.name != text:
                fail("%s: %s names %r, the cell at row %d column %d is %r"
                     % (step, kind, text, row, col, cell.name))
            if index != (row + 1) * columns + col:
                fail("%s: child %d stands at row %d column %d" % (step, index, row, col))
        kind, index, row, col, text = seen[-1]
        cell = table.getAccessibleAt(row, col)
        if not cell.getState().contains(pyatspi.STATE_FOCUSED):
            fail("%s: the cell last named, row %d column %d, is not the focused one"
                 % (step, row, col))

    # A click on the second row, in the column just shown if it is in sight (the
    # table may have to be scrolled to it), else in the last one in sight.
    box = tree.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def in_sight(col):
        cx, cy = centre(table.getAccessibleAt(1, col))
        return box.x < cx < box.x + box.width and box.y < cy < box.y + box.height

    target = column if column >= 0 and in_sight(column) else max(
        [c for c in range(columns) if in_sight(c)], default=0)
    since = len(news)
    x, y = centre(table.getAccessibleAt(1, target))
    pyatspi.Registry.generateMouseEvent(x, y, "b1c")
    if not pump(10, lambda: list(table.getSelectedRows()) == [1] and len(news) > since):
        fail("a click on the second row gave no focus news (selected %s)"
             % list(table.getSelectedRows()))
    pump(0.5)
    expect_current("click", since)
    for step, key, row in (("Down", 0xff54, 2), ("Right", 0xff53, 2)):
        since = len(news)
        selections_since = len(selections)
        pyatspi.Registry.generateKeyboardEvent(key, None, pyatspi.KEY_SYM)
        moved = pump(10, lambda: list(table.getSelectedRows()) == [row] and
                     (step == "Right" or len(news) > since))
        if not moved:
            fail("%s: selected rows %s, news %s" % (step, list(table.getSelectedRows()),
                                                   news[since:]))
        pump(0.7)
        expect_current(step, since)
        seen = selections[selections_since:]
        print("%s: selection news %s" % (step, seen))
        if step == "Down" and (True, row, table.getAccessibleAt(row, 0).name) not in seen:
            fail("%s: no selection news for row %d" % (step, row))
        for selected, at, text in seen:
            if selected != (at == row):
                fail("%s: a cell of row %d %s, the current row is %d"
                     % (step, at, "selected" if selected else "unselected", row))
    if not news:
        fail("no focus news at all")


if __name__ == "__main__":
    sys.exit(main())
