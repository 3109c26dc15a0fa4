#!/usr/bin/python3
"""Another program's text to drag: a GTK3 window titled "drag source" at the screen's top-left
corner, with one button that drags the text given as the argument. It ends once a drag has
ended (dropped or not), so that whoever waits for it knows the pointer is free again.

  drag_source.py TEXT
"""
import sys
import gi
gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk

text = sys.argv[1]
window = Gtk.Window(title="drag source")
button = Gtk.Button(label="drag me")
button.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
button.drag_source_add_text_targets()
button.connect("drag-data-get", lambda w, ctx, data, info, time: data.set_text(text, -1))
button.connect("drag-end", lambda w, ctx: Gtk.main_quit())
window.add(button)
window.set_default_size(200, 80)
window.move(0, 0)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
