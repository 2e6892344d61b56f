#pragma once

namespace SkinUI {

// What a screen reader is told a control is. None: the control is layout or decoration and is
// not shown to the reader (its children still are).
enum class AccessibleRole { None, PushButton, CheckBox, Link, EditableText, ProgressBar, StaticText };

}  // namespace SkinUI
