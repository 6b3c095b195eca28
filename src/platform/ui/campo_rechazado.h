#pragma once
// After a box that refused what a field holds, the clerk is back on the field
// with its whole text selected: the next key typed replaces it, the correction
// the box asks for, instead of being added after a text the field cannot take.
class QLineEdit;

namespace ui {

void volverAlCampo(QLineEdit *campo);

} // namespace ui
