// The default message presenter: keeps every message shown and answers questions from a script,
// No when the script is empty. Thread-safe.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "IKorUtils.h"

namespace korva {

struct ShownMessage {
    int kind = 0;
    std::string caption;
    std::string text;
    bool answer = false;  // what ShowMessage returned
};

class CRecordingMessagePresenter : public IMessagePresenter {
public:
    bool ShowMessage(int kind, const std::string& caption, const std::string& text) override {
        std::lock_guard lock(mutex_);
        bool answer = true;
        if (kind == kMsgQuestion || kind == kMsgQuestion2) {
            answer = false;
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
        }
        messages_.push_back({kind, caption, text, answer});
        return answer;
    }

    // Answers for the next questions, in order; once used up, questions get No.
    void ScriptAnswers(std::initializer_list<bool> answers) {
        std::lock_guard lock(mutex_);
        answers_.insert(answers_.end(), answers.begin(), answers.end());
    }

    std::vector<ShownMessage> Messages() const {
        std::lock_guard lock(mutex_);
        return messages_;
    }

    void ClearMessages() {
        std::lock_guard lock(mutex_);
        messages_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<ShownMessage> messages_;
    std::deque<bool> answers_;
};

}  // namespace korva
