#pragma once

class QLabel;
class QWidget;

// What a screen reader announces of the windows' widgets.
namespace app::accessibility {

// Windows announced as windows, decorative pictures not at all. Call once,
// before any window.
void install();

// The label names the field: a screen reader announces the label's text, without
// its colon, when the field takes the focus.
void label_for(QLabel* label, QWidget* field);

// A picture that only decorates: the screen reader passes over it.
void decorative(QWidget* picture);

// A button that looks and acts as a link: announced with the role of a link,
// by its text, and pressed by the screen reader's default action.
void link(QWidget* button);

// A masked field: announced as password text, its characters counted as it
// shows them, one '*' each.
void masked(QWidget* field);

} // namespace app::accessibility
