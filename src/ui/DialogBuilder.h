#pragma once
#include <string>

#include "ui/UIDefs.h"

namespace ui {

// Builds a control tree from a layout: the text of a layout (starting with '<'),
// a resource name from "res.xml", or a file in the resource folder.
// Handles "Window" (size, caption, mininfo), "Font", "Default", "Style" and
// "Include"; other elements are controls from the factory or the callback.
class CDialogBuilder {
 public:
  CControlUI* Create(const std::string& layout, IDialogBuilderCallback* callback = nullptr,
                     CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
  // Why the last Create returned null.
  const std::string& GetLastErrorMessage() const { return m_error; }

 private:
  std::string m_error;
};

}  // namespace ui
