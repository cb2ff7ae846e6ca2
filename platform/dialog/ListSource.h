#pragma once
// What a list control shows: rows of text cells, each with a row image, at most
// one selected row, and a listener told of every change. The dialog kit renders
// any such source; what the rows mean is the program's business. Plain C++.
#include <functional>
#include <string>

namespace lanvero {

class ListSource {
public:
    enum class Change { Reset, RowInserted, RowChanged, SelectionChanged };
    using Listener = std::function<void(Change, int row)>;

    virtual ~ListSource() = default;

    virtual int RowCount() const = 0;
    // Out-of-range rows and columns read as empty.
    virtual const std::string& Text(int row, int column) const = 0;
    // Index of the row's picture among the view's row images.
    virtual int ImageIndex(int row) const = 0;
    virtual int Selected() const = 0;  // -1 for none
    virtual void Select(int row) = 0;  // -1 clears the selection
    // One listener at a time; the list control that shows the source takes it.
    virtual void SetListener(Listener listener) = 0;
};

}  // namespace lanvero
