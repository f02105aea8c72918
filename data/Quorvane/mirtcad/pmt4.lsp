;;; MIRT start-up LISP: section sheet style 4 (剖面图图面样式 格式四).
(setq mirt-section-style 4)
(princ)
