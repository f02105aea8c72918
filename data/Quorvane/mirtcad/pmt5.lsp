;;; MIRT start-up LISP: section sheet style 5 (剖面图图面样式 格式五).
(setq mirt-section-style 5)
(princ)
