#!/usr/bin/python3
"""Another program's window that a file is dragged from: a red square that,
pressed and dragged, offers the file given as text/uri-list, as a file
manager does. GTK 3, on the desktop's own platform.
Usage: drag_source.py FILE"""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

uri = GLib.filename_to_uri(sys.argv[1])
window = Gtk.Window(title="drag source")
window.set_default_size(240, 240)
style = Gtk.CssProvider()
style.load_from_data(b"#square { background-color: #ff0000; }")
Gtk.StyleContext.add_provider_for_screen(Gdk.Screen.get_default(), style, Gtk.STYLE_PROVIDER_PRIORITY_APPLICATION)
square = Gtk.Box(name="square")
area = Gtk.EventBox()
area.add(square)
area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
                     Gdk.DragAction.COPY)
area.connect("drag-data-get", lambda _w, _c, data, _i, _t: data.set_uris([uri]))
window.add(area)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
