#pragma once
// Pictures of the pad forms for the pad tool button and the pad-form menu,
// and the add and remove pictures of the preset menus.
//
// Pad-form pictures 0..8 are the forms 1..9 (round, octagon, square, then
// the horizontal rounded, octagonal and rectangular long pads, then the
// vertical ones); 9..17 the same forms through-plated; 18 the sign for
// mixed forms.

#include <QPixmap>

constexpr int PadFormImageCount = 19;
QPixmap PadFormImage(int index);

// 0 add, 1 remove.
QPixmap ContainerImage(int index);
