#pragma once
// Answers of modal windows in words, for programs that drive the windows
// from outside (the host's scripts answer the plug-ins' dialogs with them):
//
//   ok | cancel | yes | no | abort | retry | ignore
//                  the window's answer: a form's ModalResult (mrOk, ...), a
//                  message box's button, a file or colour dialog accepted
//                  (ok) or cancelled
//   click CAPTION  clicks the button (or menu item) with the caption, its
//                  '&' left out
//   file PATH...   a file dialog chooses the files and is accepted
//   grab PATH      a picture of the window is saved as a PNG file, and the
//                  window is closed as cancelled
//
// The queue of word answers is kept with the application object, so that
// every copy of this layer in the process (the host's and each plug-in's)
// takes from the one queue; a window takes a word answer when the copy that
// shows it has no answer of its own queued (QueueModalAnswer).
#include <QStringList>
#include <optional>
#include <string>

#include "platform/vcl/forms/forms.h"

// Queues an answer; false, with the reason, for words that are no answer.
bool QueueModalAnswerWords(const QStringList& words, std::string& error);
size_t QueuedModalAnswerWords();
// Takes the first word answer as an answer; none when the queue is empty.
std::optional<TModalAnswer> TakeModalAnswerWords();
// The answer the words give (checked as QueueModalAnswerWords checks them).
TModalAnswer ModalAnswerFromWords(const QStringList& words);
