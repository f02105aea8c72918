;;; MIRT start-up LISP: section sheet style 3 (剖面图图面样式 格式三).
(setq mirt-section-style 3)
(princ)
