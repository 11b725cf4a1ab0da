# prompts of the shell
target_sources(HarborlineObjects PRIVATE pmessagedlg.cpp pmessagedlg.h)
