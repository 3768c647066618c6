#pragma once
// Which of the client's two builds this process is: the remote build works with the mail
// host through the mail program, the network build reads the post office directly. The
// program sets it at start, before the options are built.
enum class KDBuild { Remote, Network };

KDBuild ClientBuild();
void SetClientBuild(KDBuild build);
