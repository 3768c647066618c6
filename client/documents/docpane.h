#pragma once
// What the explorer asks of its document view beyond the view's own members: the
// canvas's modified word, and the content with every field window read into its field.
class VDocInfo;
class VDocView;

int DocumentModified(const VDocView& view);
void ClearDocumentModified(VDocView& view);
// The view's document, its fields holding what their windows show; the view owns it.
VDocInfo* DocumentContent(VDocView& view);
// The canvas deletes its current page; prints it to a picture file; sets bold on its selection.
void DeleteCurrentPage(VDocView& view);
void PrintCurrentPageToFile(VDocView& view);
void SetSelectionBold(VDocView& view);
