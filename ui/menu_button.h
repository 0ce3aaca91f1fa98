#pragma once
// Tool buttons with a drop-down menu. While the menu is open it holds the
// mouse, so the button never hears that the pointer left it when a command
// is chosen further down; it would stay framed as if under the pointer
// until the pointer crossed it again.

class QToolButton;

// After the button's menu has closed with the pointer elsewhere, the button
// is told that the pointer left it and shows at rest, as every other button
// does. Call it once the button has its menu.
void RestAfterMenu(QToolButton* button);
