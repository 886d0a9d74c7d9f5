// The document task LnManMain, through the application layer's task callback, and the
// expression language's reading of the open document's lines.
#ifndef ORVALE_SHELL_DOCTASKS_H
#define ORVALE_SHELL_DOCTASKS_H

namespace orv {

void BindDocuments();

}  // namespace orv

#endif  // ORVALE_SHELL_DOCTASKS_H
